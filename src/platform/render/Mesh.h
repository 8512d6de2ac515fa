#pragma once
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Custom };

// Shape of a renderer: a primitive of a given size, or (Custom) a list of vertices and triangles.
class Mesh final : public DataAsset {
public:
    static void Reflect(TypeBuilder<Mesh>& t);

    PrimitiveType primitive = PrimitiveType::Box;
    Vector3 size = Vector3::one();     // full extent of a primitive along each axis
    std::vector<Vector3> vertices;     // Custom only
    std::vector<int> triangles;        // three vertex indices per triangle

    // Centre and half size of the local bounding box (vertices for Custom, size otherwise).
    Vector3 BoundsCenter() const;
    Vector3 BoundsExtents() const;
    // False when a Custom mesh names a missing vertex or has a partial triangle.
    bool IsValid() const;
};

}  // namespace Platform
