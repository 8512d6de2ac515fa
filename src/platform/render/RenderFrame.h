#pragma once
#include <map>
#include <string>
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

// A corner of a lit triangle in world space.
struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
};

// A corner of a flat, unlit triangle in screen pixels (origin bottom left, y up): backgrounds and
// the interface. `text` 1 reads the font atlas at uv as a distance field; 0 is a plain colour.
struct FlatVertex {
    float position[2];
    float uv[2];
    float color[4];
    float text;
};

// What one camera shows: its background, then the opaque triangles, then the see-through ones
// far to near.
struct ViewDraw {
    Matrix4x4 viewProjection;
    std::vector<FlatVertex> background;  // empty: nothing but a clear of the depth buffer
    Color clearColor;
    bool clearsColor = true;  // the first view clears the screen; later ones draw over it
    std::vector<MeshVertex> opaque;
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
    const std::vector<ShapeVertex>& Shape(PrimitiveType shape, Vector3 size);
    struct Instance {
        Matrix4x4 model;
        Matrix4x4 normalMatrix;
        const std::vector<ShapeVertex>* shape;
        Color color;
    };
    void CollectInstances();
    void BuildView(const Camera& camera, bool first, RenderFrame& frame);
    void BuildInterface(const FrameOptions& options, RenderFrame& frame);

    std::map<std::tuple<int, float, float, float>, std::vector<ShapeVertex>> shapes;
    std::vector<std::vector<ShapeVertex>> customShapes;  // this frame's custom meshes
    std::vector<Instance> instances;
    std::vector<MeshVertex> trails;  // ribbons in world space, see-through
};

// Local space to world space of a transform, parents included.
Matrix4x4 LocalToWorld(const class Transform& transform);

// Lays UTF-8 text out in a rectangle of `size` (local units, origin bottom left), wrapping at
// spaces; each glyph quad goes through `place` (local point to screen pixels) into `out`.
// `alignment` is 0..8: upper left, centre, right; middle ...; lower ... `style` is a FontStyle
// (0 normal, 1 bold, 2 italic, 3 both).
template <class Place>
void LayoutText(const Font& font, const std::string& text, Vector2 size, float fontSize, int alignment,
                float lineSpacing, Color color, Place place, std::vector<FlatVertex>& out, int style = 0);

}  // namespace Platform

#include "platform/render/RenderFrame.inl"
