#pragma once
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;

// Cylinders and capsules stand along Y. A wedge is a box whose top falls from full height at its
// back (-Z) to nothing at its front (+Z); a ramp rises the other way, from its back edge to full
// height at its front. A rounded box has its edges and corners bevelled.
enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Custom, RoundedBox, Wedge, Ramp };

// One piece of a model built from primitives: a shape of full extent `size`, centred at `center`
// and turned by `rotation`, in the mesh's own space. Its colour is its own, or with `paint` the
// colour the renderer gives the whole model (the car's paint).
struct MeshPart {
    using Reflected = void;
    static void Reflect(TypeBuilder<MeshPart>& t);

    PrimitiveType shape = PrimitiveType::Box;
    Vector3 center;
    Vector3 size = Vector3::one();
    Quaternion rotation = Quaternion::Identity();
    Color color = Color::white();
    bool paint = false;
};

// Shape of a renderer: a primitive of a given size, a model made of parts (a recipe of
// primitives), or (Custom) a list of vertices and triangles.
class Mesh final : public DataAsset {
public:
    static void Reflect(TypeBuilder<Mesh>& t);

    PrimitiveType primitive = PrimitiveType::Box;
    Vector3 size = Vector3::one();     // full extent of a primitive along each axis
    std::vector<MeshPart> parts;       // when not empty, the model is these and `primitive` is unused
    std::vector<Vector3> vertices;     // Custom only
    std::vector<int> triangles;        // three vertex indices per triangle
    // Things that stand on the ground (a car, a barrel) cast a shadow on what is below them; the
    // ground itself and the markings on it do not.
    bool castShadows = false;

    // Centre and half size of the local bounding box (vertices for Custom, size otherwise).
    Vector3 BoundsCenter() const;
    Vector3 BoundsExtents() const;
    // False when a Custom mesh names a missing vertex or has a partial triangle.
    bool IsValid() const;
};

}  // namespace Platform
