#include "platform/render/RenderFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeAtlas.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace Platform {

Matrix4x4 LocalToWorld(const Transform& transform) {
    Matrix4x4 m = Matrix4x4::TRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
    for (const Transform* p = transform.GetParent(); p; p = p->GetParent())
        m = Matrix4x4::TRS(p->GetLocalPosition(), p->GetLocalRotation(), p->GetLocalScale()) * m;
    return m;
}

namespace {

constexpr float Pi = 3.14159265358979f;

MeshVertex Lit(Vector3 p, Vector3 n, Color c) { return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, Surface::Lit}; }

FlatVertex Flat(Vector2 p, Color c) { return {{p.x, p.y}, {0, 0}, {c.r, c.g, c.b, c.a}, FlatKind::Plain}; }

void FlatQuad(std::vector<FlatVertex>& out, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color colour) {
    out.insert(out.end(), {Flat(a, colour), Flat(b, colour), Flat(c, colour), Flat(a, colour), Flat(c, colour),
                           Flat(d, colour)});
}

bool Finite(const Matrix4x4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// Where the ray from `c` at `angle` (radians, counter-clockwise from +x) leaves the rectangle
// [0, w] x [0, h] that contains c.
Vector2 RayToEdge(Vector2 c, float angle, float w, float h) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (w - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (h - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    return {c.x + dx * t, c.y + dy * t};
}

// The part of an image's rectangle (local, origin bottom left) its fill covers, as triangles.
void FilledShape(const Image& image, float w, float h, std::vector<Vector2>& tris) {
    const float amount = image.GetFillAmount();
    if (amount <= 0) return;
    const auto quad = [&](float x0, float y0, float x1, float y1) {
        tris.insert(tris.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
    };
    const bool filled = image.type == Image::Type::Filled;
    if (!filled || amount >= 1) {
        quad(0, 0, w, h);
        return;
    }
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            if (image.fillOrigin == 1) quad(w * (1 - amount), 0, w, h);
            else quad(0, 0, w * amount, h);
            return;
        case Image::FillMethod::Vertical:
            if (image.fillOrigin == 1) quad(0, h * (1 - amount), w, h);
            else quad(0, 0, w, h * amount);
            return;
        default: break;
    }
    // Radial fills: a fan round a centre point, from a start direction, clockwise or not.
    Vector2 centre{w * 0.5f, h * 0.5f};
    float start = 0, sweep = 2 * Pi;
    const int origin = image.fillOrigin;
    if (image.fillMethod == Image::FillMethod::Radial360) {
        // Origins: bottom, right, top, left.
        const float starts[4] = {-Pi / 2, 0, Pi / 2, Pi};
        start = starts[std::clamp(origin, 0, 3)];
    } else if (image.fillMethod == Image::FillMethod::Radial180) {
        // Origins: bottom, left, top, right edges: the fan turns round the edge's middle.
        const Vector2 centres[4] = {{w * 0.5f, 0}, {0, h * 0.5f}, {w * 0.5f, h}, {w, h * 0.5f}};
        const float starts[4] = {Pi, Pi / 2, 0, -Pi / 2};
        centre = centres[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = Pi;
    } else {
        // Origins: bottom left, top left, top right, bottom right corners.
        const Vector2 centres[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        const float starts[4] = {Pi / 2, 0, -Pi / 2, Pi};
        centre = centres[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = Pi / 2;
    }
    // The starts above are for clockwise fills; a counter-clockwise quarter or half starts from
    // its other side.
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    if (!image.fillClockwise && image.fillMethod != Image::FillMethod::Radial360) start -= sweep;
    const int steps = std::max(2, static_cast<int>(std::ceil(48 * amount * sweep / (2 * Pi))));
    Vector2 previous = RayToEdge(centre, start, w, h);
    for (int i = 1; i <= steps; ++i) {
        const float angle = start + direction * sweep * amount * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 next = RayToEdge(centre, angle, w, h);
        tris.insert(tris.end(), {centre, previous, next});
        previous = next;
    }
}

}  // namespace

const FrameBuilder::ShapeData& FrameBuilder::Shape(PrimitiveType shape, Vector3 size) {
    auto key = std::make_tuple(static_cast<int>(shape), size.x, size.y, size.z);
    auto it = shapes.find(key);
    if (it != shapes.end()) return it->second;
    if (shapes.size() > 4096) shapes.clear();  // sizes that change every frame (a tween): start over
    ShapeData built;
    AppendShape(shape, size, built.vertices);
    Bound(built);
    return shapes.emplace(key, std::move(built)).first->second;
}

void FrameBuilder::Bound(ShapeData& data) {
    data.lo = data.hi = Vector3{};
    for (size_t i = 0; i < data.vertices.size(); ++i) {
        const Vector3 p = data.vertices[i].position;
        data.lo = i ? Vector3::Min(data.lo, p) : p;
        data.hi = i ? Vector3::Max(data.hi, p) : p;
    }
}

namespace {

// The world box round a local box.
void WorldBox(const Matrix4x4& model, Vector3 lo, Vector3 hi, Vector3& outLo, Vector3& outHi) {
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p = model.MultiplyPoint3x4({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        outLo = corner ? Vector3::Min(outLo, p) : p;
        outHi = corner ? Vector3::Max(outHi, p) : p;
    }
}

}  // namespace

void FrameBuilder::CollectInstances(const RenderFrame& frame) {
    instances.clear();
    customUsed = 0;
    casters.clear();
    trails.clear();
    const SceneManager& scenes = Engine::Current().Scenes();
    scenes.FindObjectsOfType(renderers);
    // Custom meshes are kept for the frame, and their entries (with their room) from frame to
    // frame: enough of them first, so the pointers to them hold.
    size_t customs = 0;
    for (const MeshRenderer* r : renderers)
        if (r->mesh && r->mesh->parts.empty() && r->mesh->primitive == PrimitiveType::Custom) ++customs;
    if (customShapes.size() < customs) customShapes.resize(customs);
    for (const MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const Matrix4x4 model = LocalToWorld(*r->GetTransform()) * Matrix4x4::Translate(r->center);
        const Color colour = r->DisplayColor();
        const Material* material = r->GetMaterial();
        const float surface = material && material->shader == "Water" ? Surface::Water : Surface::Lit;
        int caster = -1;
        if (r->CastsShadows()) {
            caster = static_cast<int>(casters.size());
            const Mesh* m = r->mesh.Get();
            const Vector3 half = m ? m->BoundsExtents() : r->size * 0.5f;
            const Vector3 mid = m ? m->BoundsCenter() : Vector3{};
            // See-through things (glass alone, a ghost) cast nothing.
            casters.push_back({model, mid - half, mid + half, colour.a >= 0.999f || (m && !m->parts.empty())});
        }
        const auto add = [&](const Matrix4x4& placed, const ShapeData& shape, Color c) {
            if (shape.vertices.empty() || c.a <= 0 || !Finite(placed)) return;
            instances.push_back({placed, placed.Inverse().Transpose(), &shape, c, surface, caster});
        };
        const Mesh* mesh = r->mesh.Get();
        if (mesh && !mesh->parts.empty()) {
            for (const MeshPart& part : mesh->parts) {
                if (part.shape == PrimitiveType::Custom) continue;
                const Matrix4x4 placed = model * Matrix4x4::TRS(part.center, part.rotation, Vector3::one());
                add(placed, Shape(part.shape, part.size), part.paint ? colour : part.color);
            }
        } else if (mesh && mesh->primitive == PrimitiveType::Custom) {
            ShapeData& custom = customShapes[customUsed++];
            custom.vertices.clear();
            AppendCustomMesh(*mesh, custom.vertices);
            Bound(custom);
            add(model, custom, colour);
        } else if (mesh) {
            add(model, Shape(mesh->primitive, mesh->size), colour);
        } else {
            add(model, Shape(r->primitive, r->size), colour);
        }
    }
    // Tyre marks: ribbons flat on the ground along the laid points, fading with age.
    const float now = Engine::Current().GetClock().time;
    scenes.FindObjectsOfType(trailRenderers);
    for (const TrailRenderer* t : trailRenderers) {
        if (!t->IsActiveAndEnabled() || t->Points().size() < 2 || !(t->time > 0)) continue;
        const auto& points = t->Points();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 a = points[i].position, b = points[i + 1].position;
            Vector3 along = b - a;
            along.y = 0;
            if (along.SqrMagnitude() < 1e-8f) continue;
            const Vector3 side = Vector3::Cross(Vector3::up(), along.Normalized());
            const auto width = [&](size_t k) {
                const float age = std::clamp((now - points[k].time) / t->time, 0.0f, 1.0f);
                return t->startWidth + (t->endWidth - t->startWidth) * age;
            };
            const auto fade = [&](size_t k) {
                const float age = std::clamp((now - points[k].time) / t->time, 0.0f, 1.0f);
                return t->color.WithAlpha(t->color.a * (1 - age));
            };
            const Vector3 lift{0, 0.02f, 0};  // just above the road, clear of its surface
            const Vector3 a0 = a + lift - side * (width(i) * 0.5f), a1 = a + lift + side * (width(i) * 0.5f);
            const Vector3 b0 = b + lift - side * (width(i + 1) * 0.5f), b1 = b + lift + side * (width(i + 1) * 0.5f);
            const Color ca = fade(i), cb = fade(i + 1);
            const Vector3 up = Vector3::up();
            trails.insert(trails.end(), {Lit(a0, up, ca), Lit(b0, up, cb), Lit(b1, up, cb), Lit(a0, up, ca),
                                         Lit(b1, up, cb), Lit(a1, up, ca)});
        }
    }
    particleSystems.clear();
    scenes.FindObjectsOfType(allParticles);
    for (const ParticleSystem* p : allParticles)
        if (p->IsActiveAndEnabled() && p->ParticleCount() > 0) particleSystems.push_back(p);
    CastShadows(frame);
}

// A soft dark patch under each caster, on the top of the highest thing below it that casts none
// itself (the road, a ramp, the water): the caster's footprint, a little wider, fading out at its
// rim and nudged the way the light falls. Seen from the chase camera's height a shadow cast
// exactly along the light hides under the car; the patch shows round it, so the car reads as
// standing on the road, and one in the air leaves a fainter, further patch below it.
void FrameBuilder::CastShadows(const RenderFrame& frame) {
    shadows.clear();
    if (casters.empty()) return;
    ground.clear();
    for (const Instance& inst : instances) {
        if (inst.caster >= 0 || inst.color.a < 0.999f) continue;
        Vector3 lo, hi;
        WorldBox(inst.model, inst.shape->lo, inst.shape->hi, lo, hi);
        ground.push_back({lo, hi});
    }
    Vector3 drift{frame.lightDirection.x, 0, frame.lightDirection.z};
    const float steep = std::max(-frame.lightDirection.y, 0.3f);
    drift = drift * (0.35f / steep);  // per metre of height
    // Larger patches first: with the backend darkening each pixel once, a wheel's patch inside a
    // body's adds nothing and its rim cannot lighten the body's middle.
    order.clear();
    for (size_t i = 0; i < casters.size(); ++i) {
        const Caster& k = casters[i];
        if (!k.opaque || !Finite(k.model)) continue;
        const Vector3 e = (k.hi - k.lo) * 0.5f;
        order.emplace_back(-(k.model.MultiplyVector({e.x, 0, 0}).Magnitude() * k.model.MultiplyVector({0, 0, e.z}).Magnitude()), i);
    }
    // The entries' indices differ, so a plain sort orders them as a stable one would (without the
    // stable sort's buffer).
    std::sort(order.begin(), order.end());
    const Vector3 up = Vector3::up();
    for (const auto& entry : order) {
        const Caster& k = casters[entry.second];
        Vector3 lo, hi;
        WorldBox(k.model, k.lo, k.hi, lo, hi);
        const Vector3 centre = k.model.MultiplyPoint3x4((k.lo + k.hi) * 0.5f);
        float plane = -1e30f;
        for (const Box& b : ground)
            if (b.hi.y <= lo.y + 0.05f && b.hi.y > plane && centre.x >= b.lo.x && centre.x <= b.hi.x &&
                centre.z >= b.lo.z && centre.z <= b.hi.z)
                plane = b.hi.y;
        if (plane < -1e29f) continue;
        const float height = std::max(lo.y - plane, 0.0f);
        const float strength = std::clamp(1.0f - height / 4.0f, 0.25f, 1.0f);
        // The footprint's axes on the ground, half lengths included.
        Vector3 ax = k.model.MultiplyVector({(k.hi.x - k.lo.x) * 0.5f, 0, 0});
        Vector3 az = k.model.MultiplyVector({0, 0, (k.hi.z - k.lo.z) * 0.5f});
        ax.y = az.y = 0;
        const float lx = ax.Magnitude(), lz = az.Magnitude();
        if (!(lx > 1e-4f) || !(lz > 1e-4f)) continue;
        const float rim = std::clamp(0.4f * std::min(lx, lz), 0.08f, 0.6f);
        const Vector3 ux = ax / lx, uz = az / lz;
        Vector3 middle = centre + drift * (centre.y - plane);
        middle.y = plane + 0.012f;  // just above the ground: under the tyre marks, clear of its surface
        const Color dark = frame.shadowColour.WithAlpha(frame.shadowColour.a * strength);
        const Color clear = frame.shadowColour.WithAlpha(0);
        const float inX = lx + rim * 0.2f, inZ = lz + rim * 0.2f;
        const float outX = lx + rim, outZ = lz + rim;
        const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
        MeshVertex inner[4], outer[4];
        for (int c = 0; c < 4; ++c) {
            inner[c] = Lit(middle + ux * (sx[c] * inX) + uz * (sz[c] * inZ), up, dark);
            outer[c] = Lit(middle + ux * (sx[c] * outX) + uz * (sz[c] * outZ), up, clear);
        }
        shadows.insert(shadows.end(), {inner[0], inner[1], inner[2], inner[0], inner[2], inner[3]});
        for (int c = 0; c < 4; ++c) {
            const int d = (c + 1) % 4;
            shadows.insert(shadows.end(), {inner[c], outer[c], outer[d], inner[c], outer[d], inner[d]});
        }
    }
}

namespace {

// A small, well-mixed hash: the same particle always gets the same numbers.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Unit(std::uint32_t& state) {
    state = Mix(state + 0x9e3779b9U);
    return static_cast<float>(state >> 8) / 16777216.0f;
}
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
float Sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

// Camera-facing soft discs, one hexagon of six triangles each: full colour at the centre, clear at
// the rim. Where each particle is follows from its birth alone: a direction in the emitter's cone
// and a speed picked by hashing its serial number and birth place, then flight under gravity.
void FrameBuilder::AppendParticles(const Camera& camera, std::vector<MeshVertex>& out) const {
    const Transform& view = *camera.GetTransform();
    const Vector3 right = view.Right(), up = view.Up(), facing = view.Forward() * -1.0f;
    constexpr float Pi = 3.14159265358979f;
    Vector2 hexagon[6];
    for (int i = 0; i < 6; ++i) hexagon[i] = {std::cos(Pi / 3 * static_cast<float>(i)), std::sin(Pi / 3 * static_cast<float>(i))};
    for (const ParticleSystem* system : particleSystems) {
        const float lifetime = system->startLifetime > 0 ? system->startLifetime : 1.0f;
        const float speed = Sane(system->startSpeed, 0, 1000, 1);
        const float size = Sane(system->startSize, 0, 100, 0.3f);
        const float grow = Sane(system->endSizeScale, 0, 100, 1);
        const float gravity = Sane(system->gravityModifier, -100, 100, 0) * -9.81f;
        const float cone = Sane(system->spreadAngle, 0, 180, 30) * Pi / 180;
        const Transform& at = *system->GetTransform();
        const Vector3 axis = at.Up();
        Vector3 across = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).Normalized();
        const Vector3 across2 = Vector3::Cross(axis, across);
        const Color base = system->startColor;
        for (const ParticleSystem::Particle& p : system->Particles()) {
            std::uint32_t state = Mix(p.serial * 0x27d4eb2dU ^ Bits(p.origin.x) ^ Mix(Bits(p.origin.z)));
            const float cosTheta = 1 - Unit(state) * (1 - std::cos(cone));
            const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
            const float phi = 2 * Pi * Unit(state);
            const Vector3 direction = axis * cosTheta + (across * std::cos(phi) + across2 * std::sin(phi)) * sinTheta;
            const float v = speed * (0.55f + 0.45f * Unit(state));
            const float age = p.age, t = std::clamp(age / lifetime, 0.0f, 1.0f);
            const Vector3 centre = p.origin + direction * (v * age) + Vector3{0, 0.5f * gravity * age * age, 0};
            const float radius = 0.5f * size * (1 + (grow - 1) * t) * (0.75f + 0.5f * Unit(state));
            if (!(radius > 0) || !std::isfinite(centre.x + centre.y + centre.z)) continue;
            const Color inner = base.WithAlpha(base.a * (1 - t));
            const Color rim = base.WithAlpha(0);
            MeshVertex mid = Lit(centre, facing, inner);
            mid.surface = Surface::Glow;
            for (int i = 0; i < 6; ++i) {
                const Vector2 a = hexagon[i], b = hexagon[(i + 1) % 6];
                MeshVertex va = Lit(centre + (right * a.x + up * a.y) * radius, facing, rim);
                MeshVertex vb = Lit(centre + (right * b.x + up * b.y) * radius, facing, rim);
                va.surface = vb.surface = Surface::Glow;
                out.insert(out.end(), {mid, va, vb});
            }
        }
    }
}

void FrameBuilder::BuildView(const Camera& camera, size_t index, RenderFrame& frame) {
    if (frame.views.size() <= index) frame.views.emplace_back();
    ViewDraw& view = frame.views[index];
    view.viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    view.clearColor = camera.backgroundColor;
    view.clearsColor = index == 0;
    view.background.clear();
    view.opaque.clear();
    view.shadows.clear();
    view.transparent.clear();
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    if (const Material* sky = camera.background.Get();
        sky && sky->HasProperty("_TopColor") && sky->HasProperty("_BottomColor")) {
        const Color top = sky->GetColor("_TopColor"), bottom = sky->GetColor("_BottomColor");
        view.background.insert(view.background.end(), {Flat({0, 0}, bottom), Flat({w, 0}, bottom), Flat({w, h}, top),
                                                       Flat({0, 0}, bottom), Flat({w, h}, top), Flat({0, h}, top)});
    } else if (index == 0) {
        FlatQuad(view.background, {0, 0}, {w, 0}, {w, h}, {0, h}, camera.backgroundColor);
    }

    const Vector3 eye = camera.GetTransform()->GetPosition();
    view.eye = eye;
    const auto put = [](std::vector<MeshVertex>& out, const Instance& inst) {
        for (const ShapeVertex& v : inst.shape->vertices) {
            MeshVertex m = Lit(inst.model.MultiplyPoint3x4(v.position),
                               inst.normalMatrix.MultiplyVector(v.normal).Normalized(), inst.color);
            m.surface = inst.surface;
            out.push_back(m);
        }
    };
    seeThrough.clear();
    for (const Instance& inst : instances) {
        if (inst.color.a < 0.999f) {
            seeThrough.emplace_back((inst.model.GetPosition() - eye).SqrMagnitude(), &inst);
            continue;
        }
        put(view.opaque, inst);
    }
    view.shadows.insert(view.shadows.end(), shadows.begin(), shadows.end());
    // Far to near, so that nearer glass blends over what is behind it; equal distances in the
    // order of the instances (their addresses), as a stable sort would leave them.
    std::sort(seeThrough.begin(), seeThrough.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    view.transparent.insert(view.transparent.end(), trails.begin(), trails.end());  // on the road: behind everything on it
    for (const auto& entry : seeThrough) put(view.transparent, *entry.second);
    // Smoke and spray last: soft and see-through, they blend over the glass they drift past.
    AppendParticles(camera, view.transparent);
}

namespace {

// A rectangle of `size` (local units) with its corners rounded by `radius`, as a fan from its
// centre, and a fringe one screen pixel (`onePixel` local units) wide that fades to clear round
// it, so the curve is smooth without a texture.
template <class Place>
void RoundedRect(Vector2 size, float radius, float onePixel, Place place, Color colour, std::vector<FlatVertex>& out) {
    constexpr float Pi = 3.14159265358979f;
    constexpr int Steps = 8;  // per quarter turn
    radius = std::min(radius, 0.5f * std::min(size.x, size.y));
    const Vector2 centres[4] = {{size.x - radius, size.y - radius}, {radius, size.y - radius}, {radius, radius},
                                {size.x - radius, radius}};
    Vector2 rim[4 * (Steps + 1)], normal[4 * (Steps + 1)];
    int n = 0;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= Steps; ++i) {
            const float a = Pi / 2 * (static_cast<float>(corner) + static_cast<float>(i) / Steps);
            normal[n] = {std::cos(a), std::sin(a)};
            rim[n] = centres[corner] + normal[n] * radius;
            ++n;
        }
    const Vector2 mid = place(Vector2{size.x * 0.5f, size.y * 0.5f});
    const Color clear = colour.WithAlpha(0);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const Vector2 a = place(rim[i]), b = place(rim[j]);
        const Vector2 fa = place(rim[i] + normal[i] * onePixel), fb = place(rim[j] + normal[j] * onePixel);
        out.insert(out.end(), {Flat(mid, colour), Flat(a, colour), Flat(b, colour), Flat(a, colour), Flat(fa, clear),
                               Flat(fb, clear), Flat(a, colour), Flat(fb, clear), Flat(b, colour)});
    }
}

struct InterfaceWalk {
    const FrameOptions& options;
    std::vector<FlatVertex>& out;
    std::vector<Vector2>& tris;
    std::vector<std::string_view>& lines;

    void Graphics(const GameObject& go) {
        for (const auto& component : go.Components()) {
            const auto* g = MemoCast<const Graphic>(component.get());
            if (!g || component->IsDestroying() || !g->IsEnabled()) continue;
            const RectTransform* rt = g->GetRectTransform();
            if (!rt) continue;
            Color colour = g->color;
            colour.a = g->GetEffectiveAlpha();
            if (colour.a <= 0.001f) continue;
            Vector3 corners[4];  // bottom left, top left, top right, bottom right
            rt->GetWorldCorners(corners);
            const Vector2 origin{corners[0].x, corners[0].y};
            const Vector2 size = rt->GetSize();
            if (!(size.x > 0) || !(size.y > 0)) continue;
            const Vector2 ux = Vector2{corners[3].x - corners[0].x, corners[3].y - corners[0].y} / size.x;
            const Vector2 uy = Vector2{corners[1].x - corners[0].x, corners[1].y - corners[0].y} / size.y;
            const auto place = [&](Vector2 p) { return origin + ux * p.x + uy * p.y; };
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                const Sprite* sprite = image->sprite.Get();
                const ShapeAtlas::Cell* cell = sprite ? ShapeAtlas::Get().Find(sprite->texture) : nullptr;
                const bool whole = image->type != Image::Type::Filled || image->GetFillAmount() >= 1;
                const float pixel = std::max(ux.Magnitude(), 1e-6f);  // screen pixels per local unit
                if (!cell && whole && image->cornerRadius > 0 && std::isfinite(image->cornerRadius)) {
                    RoundedRect(size, image->cornerRadius, 1.0f / pixel, place, colour, out);
                    continue;
                }
                tris.clear();
                FilledShape(*image, size.x, size.y, tris);
                for (const Vector2& p : tris) {
                    FlatVertex v = Flat(place(p), colour);
                    if (cell) {
                        // The cell stretched over the rectangle, so a fill cuts the picture too.
                        v.uv[0] = cell->u0 + (cell->u1 - cell->u0) * (p.x / size.x);
                        v.uv[1] = cell->v1 - (cell->v1 - cell->v0) * (p.y / size.y);
                        v.kind = FlatKind::Shape;
                    }
                    out.push_back(v);
                }
            } else if (const auto* text = dynamic_cast<const Text*>(g); text && options.font) {
                LayoutText(*options.font, text->text, size, static_cast<float>(text->fontSize),
                           static_cast<int>(text->alignment), text->lineSpacing, colour, place, out,
                           static_cast<int>(text->fontStyle), &lines);
            }
        }
    }

    void Walk(const GameObject& go, bool root) {
        if (!go.IsActiveInHierarchy()) return;
        if (!root)
            if (const auto* nested = go.GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;
        Graphics(go);
        for (size_t i = 0; i < go.ChildCount(); ++i) Walk(*go.GetChild(i), false);
    }
};

}  // namespace

void FrameBuilder::BuildInterface(const FrameOptions& options, RenderFrame& frame) {
    if (UISystem* ui = UISystem::Current()) {
        InterfaceWalk walk{options, frame.interface, uiTriangles, textLines};
        ui->RootCanvases(rootCanvases);
        for (const Canvas* canvas : rootCanvases) walk.Walk(*canvas->GetGameObject(), true);
    }
    if (!options.overlayText.empty()) {
        const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
        FlatQuad(frame.interface, {0, 0}, {w, 0}, {w, h}, {0, h}, Color{0, 0, 0, 0.45f});
        if (options.font) {
            const float size = std::max(12.0f, std::min(w, h) * 0.09f);
            LayoutText(*options.font, options.overlayText, Vector2{w, h}, size, 4, 1.0f, Color::white(),
                       [](Vector2 p) { return p; }, frame.interface, 0, &textLines);
        }
    }
}

void FrameBuilder::Build(const FrameOptions& options, RenderFrame& frame) {
    // The views' lists are cleared, not freed: a steady frame reuses last frame's room.
    frame.interface.clear();
    frame.width = Screen::Width();
    frame.height = Screen::Height();
    if (!Engine::HasCurrent()) {
        frame.views.clear();
        return;
    }
    frame.time = Engine::Current().GetClock().time;
    CollectInstances(frame);
    Camera::AllCameras(cameras);
    // By depth, equal depths in scene order: an insertion sort, stable without a stable sort's
    // buffer, over the one or two cameras there are.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) std::swap(cameras[j], cameras[j - 1]);
    size_t count = 0;
    for (const Camera* camera : cameras) BuildView(*camera, count++, frame);
    frame.views.resize(count);
    BuildInterface(options, frame);
}

}  // namespace Platform
