#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Platform {

// Column-major 4x4 matrix (element (row, col) at m[col * 4 + row]), ready for OpenGL upload.
// Transforms column vectors: a point p becomes M * (p, 1).
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return Matrix4x4{}; }
    static Matrix4x4 Zero();

    float& operator()(int row, int col) { return m[Index(row, col)]; }
    float operator()(int row, int col) const { return m[Index(row, col)]; }
    const float* Data() const { return m; }

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Full projective transform (divides by w).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform, cheaper; right for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Rotation and scale only, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    Matrix4x4 Transpose() const;
    // Zero matrix when singular.
    Matrix4x4 Inverse() const;

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    // OpenGL-style projection: view space looks down -Z, near maps to -1 and far to +1 in NDC.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world placement at "from" facing "to" (+Z towards the target), not a view matrix.
    // A camera view matrix is Scale(1, 1, -1) * LookAt(...).Inverse(), flipping into -Z view space.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::up());

private:
    // Out-of-range indices clamp so bad input never reads outside the array.
    static int Index(int row, int col)
    {
        row = row < 0 ? 0 : (row > 3 ? 3 : row);
        col = col < 0 ? 0 : (col > 3 ? 3 : col);
        return col * 4 + row;
    }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

} // namespace Platform
