/*
 * Builds, multiplies and inverts 4x4 float matrices stored column by column, so element (row, col)
 * is m[col * 4 + row] and a translation sits in m[12] to m[14]. Vectors are columns on the right,
 * so in a * b the matrix b acts first. Most builders fill in only the elements that differ from
 * the identity a new matrix starts as. Input that cannot be used gives a fixed result: Inverse
 * returns the zero matrix, Perspective and Ortho the identity.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"

namespace Platform {

Matrix4x4 Matrix4x4::Zero()
{
    Matrix4x4 r;
    for (float& e : r.m) e = 0.0f;
    return r;
}

Vector4 Matrix4x4::GetColumn(int col) const
{
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
}

Vector4 Matrix4x4::GetRow(int row) const
{
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    const Vector4 r = *this * Vector4(p, 1.0f);
    // w is zero for points a projection cannot divide, such as those with z = 0 under Perspective;
    // they come back undivided.
    if (r.w == 0.0f) return r.ToVector3();
    return r.ToVector3() / r.w;
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only when that row is 0, 0, 0,
// 1, as in TRS results. Use MultiplyPoint for projections.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out m[12] to m[14], so directions ignore translation; scale still applies and can change
// their length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const
{
    // Cofactor expansion; the layout does not matter since inverse commutes with transpose.
    const float* a = m;
    // Collects the transposed cofactors, which become the inverse once divided by the determinant.
    // Nothing is written to the result until the determinant is known to be usable.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expands along a[0] to a[3], reusing the four cofactors already worked out for them.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A zero scale on one axis gives determinant 0, and NaN or overflow gives a non-finite one.
    // Callers can recognise the failure by the all-zero matrix, which no successful inverse
    // equals.
    if (det == 0.0f || !std::isfinite(det)) return Zero();
    Matrix4x4 r;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t)
{
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q)
{
    // Columns are the rotated basis vectors.
    const Vector3 cx = q * Vector3::right();
    const Vector3 cy = q * Vector3::up();
    const Vector3 cz = q * Vector3::forward();
    Matrix4x4 r;
    r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z;
    r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z;
    r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s)
{
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Equals Translate * Rotate * Scale without the two multiplications: points are scaled, then
// rotated, then moved. With no rotation, scale 2 and position (5, 0, 0), the point (1, 0, 0) goes
// to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Matrix4x4 r = Rotate(rotation);
    // Each scale factor multiplies a whole column, so scaling acts along the object's own axes,
    // before the rotation.
    for (int i = 0; i < 3; ++i) {
        r.m[i] *= scale.x;
        r.m[4 + i] *= scale.y;
        r.m[8 + i] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// Maps a view looking down -z to clip space with depth -1 to 1: z = -zNear ends at -1 and z =
// -zFar at 1 after the divide by w.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar)
{
    if (aspect == 0.0f || zNear == zFar) return Identity();
    // The angle covers the full height, hence the half: 90 degrees gives tan 45 = 1 and f = 1, and
    // an aspect of 2 then halves the x scale.
    const float f = 1.0f / Mathf::Tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r = Zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so the later divide shrinks distant points. Starting from Zero leaves
    // (3, 3) at 0, which this needs.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    if (left == right || bottom == top || zNear == zFar) return Identity();
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    // Centres the range after scaling: left = 0 and right = 10 give scale 0.2 and offset -1, so x
    // = 0 maps to -1 and x = 10 to 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// Gives the pose of an object standing at from, taking local to world space; a view matrix goes
// the opposite way.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up)
{
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    // Summing into a separate matrix keeps the inputs intact, so a and b may be the same object.
    Matrix4x4 r = Matrix4x4::Zero();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v)
{
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

} // namespace Platform
