#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Elementary.h"

namespace Platform {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int RoundSides = 16;  // facets around a cylinder or a sphere: round enough at game distance

// Every shape here is convex, so a face is turned outwards by looking at where its centre lies
// from a point inside the shape (the origin, unless the shape says otherwise): the shape builders
// need not mind their winding.
void Triangle(std::vector<ShapeVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 inside = Vector3::zero()) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    const float length = n.Magnitude();
    if (length < 1e-12f) return;  // a face squashed to nothing
    n = n / length;
    const Vector3 centre = (a + b + c) / 3.0f - inside;
    if (Vector3::Dot(n, centre) < 0) {
        std::swap(b, c);
        n = -n;
    }
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

void Quad(std::vector<ShapeVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
          Vector3 inside = Vector3::zero()) {
    Triangle(out, a, b, c, inside);
    Triangle(out, a, c, d, inside);
}

void Box(std::vector<ShapeVertex>& out, Vector3 h) {
    const auto p = [&](int x, int y, int z) { return Vector3{x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z}; };
    Quad(out, p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1));
    Quad(out, p(0, 0, 0), p(0, 1, 0), p(0, 1, 1), p(0, 0, 1));
    Quad(out, p(0, 1, 0), p(1, 1, 0), p(1, 1, 1), p(0, 1, 1));
    Quad(out, p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1));
    Quad(out, p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1));
    Quad(out, p(0, 0, 0), p(1, 0, 0), p(1, 1, 0), p(0, 1, 0));
}

// A box with its twelve edges cut by bevels and its corners by triangles.
void RoundedBox(std::vector<ShapeVertex>& out, Vector3 h) {
    const float r = std::min({h.x, h.y, h.z}) * 0.45f;
    // The point of the corner with signs s that lies on the face across axis `axis`.
    const auto at = [&](Vector3 s, int axis) {
        Vector3 v{s.x * (h.x - r), s.y * (h.y - r), s.z * (h.z - r)};
        v[axis] = s[axis] * h[axis];
        return v;
    };
    const auto corner = [](int i) { return Vector3{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}; };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            // The face: its four corner points, in order round it.
            Vector3 s[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                s[k][axis] = side;
                s[k][u] = su[k];
                s[k][v] = sv[k];
            }
            Quad(out, at(s[0], axis), at(s[1], axis), at(s[2], axis), at(s[3], axis));
        }
        // The bevels along this axis: between the faces across u and v, at each sign of u and v.
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) {
                Vector3 lo, hi;
                lo[axis] = -1, hi[axis] = 1;
                lo[u] = hi[u] = a;
                lo[v] = hi[v] = b;
                Quad(out, at(lo, u), at(lo, v), at(hi, v), at(hi, u));
            }
    }
    for (int i = 0; i < 8; ++i) Triangle(out, at(corner(i), 0), at(corner(i), 1), at(corner(i), 2));
}

// A prism along X with the cross-section (z, y) given, in the unit square scaled by h.
void Prism(std::vector<ShapeVertex>& out, Vector3 h, const std::vector<std::array<float, 2>>& section) {
    const size_t n = section.size();
    const auto p = [&](size_t i, float x) { return Vector3{x * h.x, section[i][1] * h.y, section[i][0] * h.z}; };
    // A slope may run through the origin: the section's centroid is safely inside.
    Vector3 inside;
    for (size_t i = 0; i < n; ++i) inside += p(i, 0) / static_cast<float>(n);
    for (size_t i = 1; i + 1 < n; ++i) {
        Triangle(out, p(0, -1), p(i, -1), p(i + 1, -1), inside);
        Triangle(out, p(0, 1), p(i, 1), p(i + 1, 1), inside);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        Quad(out, p(i, -1), p(j, -1), p(j, 1), p(i, 1), inside);
    }
}

void Cylinder(std::vector<ShapeVertex>& out, Vector3 h) {
    for (int i = 0; i < RoundSides; ++i) {
        const float a0 = 2 * Pi * static_cast<float>(i) / RoundSides;
        const float a1 = 2 * Pi * static_cast<float>(i + 1) / RoundSides;
        const Vector3 p0{Mathf::Cos(a0) * h.x, 0, Mathf::Sin(a0) * h.z};
        const Vector3 p1{Mathf::Cos(a1) * h.x, 0, Mathf::Sin(a1) * h.z};
        const Vector3 up{0, h.y, 0};
        Quad(out, p0 - up, p1 - up, p1 + up, p0 + up);
        Triangle(out, up, p0 + up, p1 + up);
        Triangle(out, -up, p0 - up, p1 - up);
    }
}

// A sphere squeezed into the box h, or with `stretch` a capsule: the middle band is that high.
void Sphere(std::vector<ShapeVertex>& out, Vector3 h, float stretch) {
    const int rings = RoundSides / 2;
    const auto point = [&](int ring, int side, float shift) {
        const float polar = Pi * static_cast<float>(ring) / rings;
        const float around = 2 * Pi * static_cast<float>(side) / RoundSides;
        const float y = Mathf::Cos(polar);
        const float r = Mathf::Sin(polar);
        return Vector3{r * Mathf::Cos(around) * h.x, y * (h.y - stretch) + shift, r * Mathf::Sin(around) * h.z};
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int side = 0; side < RoundSides; ++side) {
            // The upper half sits `stretch` up, the lower half as far down.
            const float shift = ring < rings / 2 ? stretch : -stretch;
            const Vector3 a = point(ring, side, shift), b = point(ring, side + 1, shift);
            const Vector3 c = point(ring + 1, side + 1, shift), d = point(ring + 1, side, shift);
            if (ring == 0) Triangle(out, a, c, d);
            else if (ring == rings - 1) Triangle(out, a, b, c);
            else Quad(out, a, b, c, d);
        }
    if (stretch > 0) {
        // The capsule's straight band, where the equator ring was split in two.
        for (int side = 0; side < RoundSides; ++side) {
            const float a0 = 2 * Pi * static_cast<float>(side) / RoundSides;
            const float a1 = 2 * Pi * static_cast<float>(side + 1) / RoundSides;
            const Vector3 p0{Mathf::Cos(a0) * h.x, 0, Mathf::Sin(a0) * h.z};
            const Vector3 p1{Mathf::Cos(a1) * h.x, 0, Mathf::Sin(a1) * h.z};
            const Vector3 s{0, stretch, 0};
            Quad(out, p0 - s, p1 - s, p1 + s, p0 + s);
        }
    }
}

}  // namespace

void AppendShape(PrimitiveType shape, Vector3 size, std::vector<ShapeVertex>& out) {
    Vector3 h = Vector3::Max(size * 0.5f, Vector3::zero());
    switch (shape) {
        case PrimitiveType::Box: Box(out, h); break;
        case PrimitiveType::Plane:
            h.y = std::max(h.y, 0.005f);
            Box(out, h);
            break;
        case PrimitiveType::RoundedBox: RoundedBox(out, h); break;
        case PrimitiveType::Wedge: Prism(out, h, {{-1, -1}, {1, -1}, {-1, 1}}); break;
        case PrimitiveType::Ramp: Prism(out, h, {{-1, -1}, {1, -1}, {1, 1}}); break;
        case PrimitiveType::Cylinder: Cylinder(out, h); break;
        case PrimitiveType::Sphere: Sphere(out, h, 0); break;
        case PrimitiveType::Capsule: Sphere(out, h, std::max(0.0f, h.y - std::max(h.x, h.z))); break;
        case PrimitiveType::Custom: break;
    }
}

void AppendCustomMesh(const Mesh& mesh, std::vector<ShapeVertex>& out) {
    const auto& v = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        const auto ok = [&](int k) { return k >= 0 && static_cast<size_t>(k) < v.size(); };
        if (!ok(a) || !ok(b) || !ok(c)) continue;
        Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]).Normalized();
        out.push_back({v[a], n});
        out.push_back({v[b], n});
        out.push_back({v[c], n});
    }
}

}  // namespace Platform
