#include "platform/render/RenderFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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

MeshVertex Lit(Vector3 p, Vector3 n, Color c) { return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}}; }

FlatVertex Flat(Vector2 p, Color c) { return {{p.x, p.y}, {0, 0}, {c.r, c.g, c.b, c.a}, 0}; }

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

const std::vector<ShapeVertex>& FrameBuilder::Shape(PrimitiveType shape, Vector3 size) {
    auto key = std::make_tuple(static_cast<int>(shape), size.x, size.y, size.z);
    auto it = shapes.find(key);
    if (it != shapes.end()) return it->second;
    if (shapes.size() > 4096) shapes.clear();  // sizes that change every frame (a tween): start over
    std::vector<ShapeVertex> built;
    AppendShape(shape, size, built);
    return shapes.emplace(key, std::move(built)).first->second;
}

void FrameBuilder::CollectInstances() {
    instances.clear();
    customShapes.clear();
    trails.clear();
    const SceneManager& scenes = Engine::Current().Scenes();
    const auto add = [&](const Matrix4x4& model, const std::vector<ShapeVertex>& shape, Color colour) {
        if (shape.empty() || colour.a <= 0 || !Finite(model)) return;
        instances.push_back({model, model.Inverse().Transpose(), &shape, colour});
    };
    const std::vector<MeshRenderer*> renderers = scenes.FindObjectsOfType<MeshRenderer>();
    // Custom meshes are kept for the frame: reserve first, so the pointers to them hold.
    size_t customs = 0;
    for (const MeshRenderer* r : renderers)
        if (r->mesh && r->mesh->parts.empty() && r->mesh->primitive == PrimitiveType::Custom) ++customs;
    customShapes.reserve(customs);
    for (const MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const Matrix4x4 model = LocalToWorld(*r->GetTransform()) * Matrix4x4::Translate(r->center);
        const Color colour = r->DisplayColor();
        const Mesh* mesh = r->mesh.Get();
        if (mesh && !mesh->parts.empty()) {
            for (const MeshPart& part : mesh->parts) {
                if (part.shape == PrimitiveType::Custom) continue;
                const Matrix4x4 placed = model * Matrix4x4::TRS(part.center, part.rotation, Vector3::one());
                add(placed, Shape(part.shape, part.size), part.paint ? colour : part.color);
            }
        } else if (mesh && mesh->primitive == PrimitiveType::Custom) {
            customShapes.emplace_back();
            AppendCustomMesh(*mesh, customShapes.back());
            add(model, customShapes.back(), colour);
        } else if (mesh) {
            add(model, Shape(mesh->primitive, mesh->size), colour);
        } else {
            add(model, Shape(r->primitive, r->size), colour);
        }
    }
    // Tyre marks: ribbons flat on the ground along the laid points, fading with age.
    const float now = Engine::Current().GetClock().time;
    for (const TrailRenderer* t : scenes.FindObjectsOfType<TrailRenderer>()) {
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
}

void FrameBuilder::BuildView(const Camera& camera, bool first, RenderFrame& frame) {
    ViewDraw view;
    view.viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    view.clearColor = camera.backgroundColor;
    view.clearsColor = first;
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    if (const Material* sky = camera.background.Get();
        sky && sky->HasProperty("_TopColor") && sky->HasProperty("_BottomColor")) {
        const Color top = sky->GetColor("_TopColor"), bottom = sky->GetColor("_BottomColor");
        view.background = {Flat({0, 0}, bottom), Flat({w, 0}, bottom), Flat({w, h}, top),
                           Flat({0, 0}, bottom), Flat({w, h}, top),    Flat({0, h}, top)};
    } else if (first) {
        FlatQuad(view.background, {0, 0}, {w, 0}, {w, h}, {0, h}, camera.backgroundColor);
    }

    const Vector3 eye = camera.GetTransform()->GetPosition();
    std::vector<std::pair<float, const Instance*>> seeThrough;
    for (const Instance& inst : instances) {
        if (inst.color.a < 0.999f) {
            seeThrough.emplace_back((inst.model.GetPosition() - eye).SqrMagnitude(), &inst);
            continue;
        }
        for (const ShapeVertex& v : *inst.shape)
            view.opaque.push_back(Lit(inst.model.MultiplyPoint3x4(v.position),
                                      inst.normalMatrix.MultiplyVector(v.normal).Normalized(), inst.color));
    }
    // Far to near, so that nearer glass blends over what is behind it.
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    view.transparent = trails;  // on the road: behind everything that stands on it
    for (const auto& [distance, inst] : seeThrough)
        for (const ShapeVertex& v : *inst->shape)
            view.transparent.push_back(Lit(inst->model.MultiplyPoint3x4(v.position),
                                           inst->normalMatrix.MultiplyVector(v.normal).Normalized(), inst->color));
    frame.views.push_back(std::move(view));
}

namespace {

struct InterfaceWalk {
    const FrameOptions& options;
    std::vector<FlatVertex>& out;

    void Graphics(const GameObject& go) {
        std::vector<Graphic*> graphics;
        go.GetComponents(graphics);
        for (const Graphic* g : graphics) {
            if (!g->IsEnabled()) continue;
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
                std::vector<Vector2> tris;
                FilledShape(*image, size.x, size.y, tris);
                for (const Vector2& p : tris) out.push_back(Flat(place(p), colour));
            } else if (const auto* text = dynamic_cast<const Text*>(g); text && options.font) {
                LayoutText(*options.font, text->text, size, static_cast<float>(text->fontSize),
                           static_cast<int>(text->alignment), text->lineSpacing, colour, place, out,
                           static_cast<int>(text->fontStyle));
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
        InterfaceWalk walk{options, frame.interface};
        for (const Canvas* canvas : ui->GetRootCanvases()) walk.Walk(*canvas->GetGameObject(), true);
    }
    if (!options.overlayText.empty()) {
        const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
        FlatQuad(frame.interface, {0, 0}, {w, 0}, {w, h}, {0, h}, Color{0, 0, 0, 0.45f});
        if (options.font) {
            const float size = std::max(12.0f, std::min(w, h) * 0.09f);
            LayoutText(*options.font, options.overlayText, Vector2{w, h}, size, 4, 1.0f, Color::white(),
                       [](Vector2 p) { return p; }, frame.interface);
        }
    }
}

void FrameBuilder::Build(const FrameOptions& options, RenderFrame& frame) {
    frame.views.clear();
    frame.interface.clear();
    frame.width = Screen::Width();
    frame.height = Screen::Height();
    if (!Engine::HasCurrent()) return;
    CollectInstances();
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* camera : cameras) BuildView(*camera, frame.views.empty(), frame);
    BuildInterface(options, frame);
}

}  // namespace Platform
