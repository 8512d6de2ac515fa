#pragma once
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Primitives.h"

namespace Platform {

class Camera;
class Font;

// How the shader treats a lit vertex.
namespace Surface {
constexpr float Lit = 0;    // flat-shaded by the light
constexpr float Water = 1;  // lit, with moving ripples and glints from the frame's time
constexpr float Glow = 2;   // its own colour, unlit: particles (fire, smoke, spray)
}  // namespace Surface

// A corner of a lit triangle in world space.
struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
    float surface = Surface::Lit;
};

// What a flat vertex's uv reads.
namespace FlatKind {
constexpr float Plain = 0;  // the colour alone
constexpr float Glyph = 1;  // the font's distance-field atlas
constexpr float Shape = 2;  // the shape atlas (ShapeAtlas), also a distance field
}  // namespace FlatKind

// A corner of a flat, unlit triangle in screen pixels (origin bottom left, y up): backgrounds and
// the interface, each a colour cut by what `kind` reads at uv.
struct FlatVertex {
    float position[2];
    float uv[2];
    float color[4];
    float kind = FlatKind::Plain;
};

// What one camera shows: its background, then the opaque triangles, the shadows on them, then
// the see-through ones far to near (tyre marks first, particles last).
struct ViewDraw {
    Matrix4x4 viewProjection;
    Vector3 eye;  // the camera's world position, for the water's glints
    std::vector<FlatVertex> background;  // empty: nothing but a clear of the depth buffer
    Color clearColor;
    bool clearsColor = true;  // the first view clears the screen; later ones draw over it
    std::vector<MeshVertex> opaque;
    // Soft patches on the ground under things that stand on it, in the frame's shadowColour; a
    // backend darkens each pixel once however many of them overlap there.
    std::vector<MeshVertex> shadows;
    std::vector<MeshVertex> transparent;
};

// Everything a backend needs for one picture, in draw order. Built from the engine's state without
// a graphics device, so tests can read it.
struct RenderFrame {
    int width = 1;
    int height = 1;
    // One directional light and an ambient that runs from the sky's colour (faces up) to the
    // ground's (faces down).
    Vector3 lightDirection = Vector3{-0.35f, -0.85f, 0.4f}.Normalized();  // the way the light travels
    Color lightColor{0.75f, 0.73f, 0.68f, 1};
    Color skyAmbient{0.52f, 0.56f, 0.64f, 1};
    Color groundAmbient{0.30f, 0.28f, 0.26f, 1};
    Color shadowColour{0.02f, 0.03f, 0.08f, 0.55f};
    float time = 0;  // game seconds: the water moves with it and stands still with the game
    std::vector<ViewDraw> views;
    std::vector<FlatVertex> interface;
    Color clearColor{0, 0, 0, 1};  // when no camera is on
};

struct FrameOptions {
    const Font* font = nullptr;  // without one, text is left out
    // Drawn over everything, dimming the picture (the pause screen); empty for none.
    std::string overlayText;
};

// Reads the current engine's cameras, renderers, trails and canvases into a frame of the Screen's
// size. Keeps the shapes it built, so a shape of a given size is made once.
class FrameBuilder {
public:
    void Build(const FrameOptions& options, RenderFrame& frame);

private:
    struct ShapeData {
        std::vector<ShapeVertex> vertices;
        Vector3 lo, hi;  // the local bounding box
    };
    const ShapeData& Shape(PrimitiveType shape, Vector3 size);
    static void Bound(ShapeData& data);
    struct Instance {
        Matrix4x4 model;
        Matrix4x4 normalMatrix;
        const ShapeData* shape;
        Color color;
        float surface;
        int caster;  // its renderer's entry in `casters`, or -1
    };
    struct Caster {
        Matrix4x4 model;  // the renderer's
        Vector3 lo, hi;   // its shape's box in its own space
        bool opaque = true;
    };
    void CollectInstances(const RenderFrame& frame);
    void CastShadows(const RenderFrame& frame);
    void BuildView(const Camera& camera, size_t index, RenderFrame& frame);
    void AppendParticles(const Camera& camera, std::vector<MeshVertex>& out) const;
    void BuildInterface(const FrameOptions& options, RenderFrame& frame);

    std::map<std::tuple<int, float, float, float>, ShapeData> shapes;
    std::vector<ShapeData> customShapes;  // custom meshes: the first customUsed are this frame's
    size_t customUsed = 0;
    std::vector<Instance> instances;
    std::vector<Caster> casters;
    std::vector<std::pair<float, size_t>> order;  // casters, larger footprints first
    std::vector<MeshVertex> trails;   // ribbons in world space, see-through
    std::vector<MeshVertex> shadows;  // on the ground, the same for every view
    std::vector<const class ParticleSystem*> particleSystems;
    std::vector<std::pair<float, const Instance*>> seeThrough;
    // What a frame looks up and lays out, kept between frames so a steady one allocates nothing.
    struct Box {
        Vector3 lo, hi;
    };
    std::vector<Box> ground;  // what shadows fall on
    std::vector<class MeshRenderer*> renderers;
    std::vector<class TrailRenderer*> trailRenderers;
    std::vector<class ParticleSystem*> allParticles;
    std::vector<Camera*> cameras;
    std::vector<class Canvas*> rootCanvases;
    std::vector<Vector2> uiTriangles;
    std::vector<std::string_view> textLines;
};

// Local space to world space of a transform, parents included.
Matrix4x4 LocalToWorld(const class Transform& transform);

// Lays UTF-8 text out in a rectangle of `size` (local units, origin bottom left), wrapping at
// spaces; each glyph quad goes through `place` (local point to screen pixels) into `out`.
// `alignment` is 0..8: upper left, centre, right; middle ...; lower ... `style` is a FontStyle
// (0 normal, 1 bold, 2 italic, 3 both).
// `lineRoom`, when given, holds the lines between calls (a frame lays out every label).
template <class Place>
void LayoutText(const Font& font, const std::string& text, Vector2 size, float fontSize, int alignment,
                float lineSpacing, Color color, Place place, std::vector<FlatVertex>& out, int style = 0,
                std::vector<std::string_view>* lineRoom = nullptr);

}  // namespace Platform

#include "platform/render/RenderFrame.inl"
