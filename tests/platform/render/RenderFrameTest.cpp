// The frame a backend draws, read without a graphics device: what the scene and the canvases put
// into it, where, in which colour and order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/ShapeAtlas.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/support/UIWorld.h"

using namespace Platform;

namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every shape is convex: each face looks away from a point inside it (the centre of the box, or
// for the slopes the middle of their cross-section), and its corners lie inside the box of the
// size asked for.
TEST(Primitives, EveryShapeFacesOutwardsInsideItsBox) {
    const Vector3 size{2.0f, 1.0f, 4.0f};
    for (PrimitiveType shape : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                PrimitiveType::Capsule, PrimitiveType::Plane, PrimitiveType::RoundedBox,
                                PrimitiveType::Wedge, PrimitiveType::Ramp}) {
        SCOPED_TRACE(static_cast<int>(shape));
        std::vector<ShapeVertex> v;
        AppendShape(shape, size, v);
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        const bool slope = shape == PrimitiveType::Wedge || shape == PrimitiveType::Ramp;
        const Vector3 inside = !slope ? Vector3::zero()
                                      : Vector3{0, -size.y / 6, (shape == PrimitiveType::Ramp ? size.z : -size.z) / 6};
        Vector3 lo = v[0].position, hi = v[0].position;
        for (size_t i = 0; i < v.size(); i += 3) {
            const Vector3 centre = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f - inside;
            const Vector3 n = Vector3::Cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
            EXPECT_GT(Vector3::Dot(n, centre), 0) << "triangle " << i / 3 << " is wound inwards";
            EXPECT_NEAR(Vector3::Dot(v[i].normal, n.Normalized()), 1.0f, 1e-4f) << "triangle " << i / 3;
            for (int k = 0; k < 3; ++k) {
                lo = Vector3::Min(lo, v[i + k].position);
                hi = Vector3::Max(hi, v[i + k].position);
            }
        }
        const Vector3 half = size * 0.5f;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(hi[axis], half[axis] + 1e-4f);
            EXPECT_GE(lo[axis], -half[axis] - 1e-4f);
            // A plane may be thinner than asked; everything else fills its box.
            if (shape != PrimitiveType::Plane || axis != 1) {
                EXPECT_NEAR(hi[axis] - lo[axis], size[axis], 1e-3f);
            }
        }
    }
}

TEST(Primitives, WedgeAndRampSlopeOppositeWays) {
    // The highest point of each: a wedge is tall at its back, a ramp at its front.
    for (auto [shape, tallAtFront] : {std::pair{PrimitiveType::Wedge, false}, std::pair{PrimitiveType::Ramp, true}}) {
        std::vector<ShapeVertex> v;
        AppendShape(shape, Vector3::one(), v);
        for (const ShapeVertex& p : v)
            if (p.position.y > 0.49f) {
                EXPECT_EQ(p.position.z > 0, tallAtFront) << static_cast<int>(shape);
            }
    }
}

class FrameTest : public ::testing::Test, public UIWorld {
protected:
    FrameTest() {
        ui->SetScreenSize(400, 800);
        auto* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
    MeshRenderer* Renderer(const char* name, Vector3 position, Color colour) {
        auto* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->color = colour;
        return r;
    }
    RenderFrame Build(const Font* font = nullptr) {
        Frame();
        RenderFrame frame;
        builder.Build({font, {}}, frame);
        return frame;
    }

    Camera* camera = nullptr;
    FrameBuilder builder;
};

Vector3 Position(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

TEST_F(FrameTest, RenderersGoInWithTheirColourWhereTheyAre) {
    Material paint;
    paint.SetMainColor({0.2f, 0.4f, 0.6f, 1});
    MeshRenderer* painted = Renderer("Painted", {3, 0, 0}, Color::white());
    painted->SetMaterial(&paint);
    painted->center = {0, 0.5f, 0};
    Renderer("Hidden", {0, 0, 0}, Color::white())->SetEnabled(false);
    Renderer("Off", {0, 0, 0}, Color::white())->GetGameObject()->SetActive(false);
    Renderer("Glass", {0, 0, 5}, {1, 1, 1, 0.5f});
    Renderer("Near glass", {0, 0, -5}, {0, 0, 1, 0.25f});

    const RenderFrame frame = Build();
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 800);
    ASSERT_EQ(frame.views.size(), 1u);
    const ViewDraw& view = frame.views[0];
    // One unit box, painted, raised by its centre: only the enabled, active one is opaque.
    ASSERT_EQ(view.opaque.size(), 36u);
    for (const MeshVertex& v : view.opaque) {
        EXPECT_FLOAT_EQ(v.color[2], 0.6f);
        EXPECT_NEAR(std::fabs(Position(v).x - 3), 0.5f, 1e-5f);
        EXPECT_NEAR(Position(v).y, Position(v).y > 0.5f ? 1.0f : 0.0f, 1e-5f);
    }
    // See-through boxes come far to near.
    ASSERT_EQ(view.transparent.size(), 72u);
    EXPECT_FLOAT_EQ(view.transparent.front().color[3], 0.5f);
    EXPECT_FLOAT_EQ(view.transparent.back().color[3], 0.25f);
    // The camera's own background colour fills the screen behind them.
    ASSERT_EQ(view.background.size(), 6u);
    EXPECT_FLOAT_EQ(view.background[0].color[0], camera->backgroundColor.r);
}

TEST_F(FrameTest, AModelOfPartsTakesThePaintWhereAPartAsksForIt) {
    Mesh model;
    MeshPart body;
    body.shape = PrimitiveType::Box;
    body.paint = true;
    MeshPart wheel;
    wheel.shape = PrimitiveType::Cylinder;
    wheel.center = {1, 0, 0};
    wheel.size = {0.5f, 0.2f, 0.5f};
    wheel.rotation = Quaternion::Euler(0, 0, 90);
    wheel.color = Color::black();
    model.parts = {body, wheel};
    MeshRenderer* car = Renderer("Car", {0, 0, 0}, Color::red());
    car->mesh = &model;

    const RenderFrame frame = Build();
    const auto& opaque = frame.views.at(0).opaque;
    ASSERT_GT(opaque.size(), 36u);
    float wheelMinX = 1e9f, wheelMaxX = -1e9f;
    for (size_t i = 0; i < opaque.size(); ++i) {
        if (i < 36) {
            EXPECT_FLOAT_EQ(opaque[i].color[0], 1.0f);  // the paint: the renderer's red
        } else {
            EXPECT_FLOAT_EQ(opaque[i].color[0], 0.0f);
            wheelMinX = std::min(wheelMinX, opaque[i].position[0]);
            wheelMaxX = std::max(wheelMaxX, opaque[i].position[0]);
        }
    }
    // Turned on its side, the cylinder's 0.2 height runs along x.
    EXPECT_NEAR(wheelMinX, 0.9f, 1e-4f);
    EXPECT_NEAR(wheelMaxX, 1.1f, 1e-4f);
    EXPECT_NEAR(model.BoundsExtents().x, 0.8f, 1e-4f);  // from the body's -0.5 to the wheel's 1.1
}

TEST_F(FrameTest, ASkyMaterialGivesATwoColourBackground) {
    Material sky;
    sky.SetColor("_TopColor", {0.1f, 0.2f, 0.9f, 1});
    sky.SetColor("_BottomColor", {0.9f, 0.8f, 0.1f, 1});
    camera->background = &sky;
    const RenderFrame frame = Build();
    const auto& bg = frame.views.at(0).background;
    ASSERT_EQ(bg.size(), 6u);
    for (const FlatVertex& v : bg) {
        const Color want = v.position[1] > 400 ? Color{0.1f, 0.2f, 0.9f, 1} : Color{0.9f, 0.8f, 0.1f, 1};
        EXPECT_FLOAT_EQ(v.color[2], want.b) << v.position[1];
    }
    // Half a sky (one colour only) is no sky: the plain background.
    Material half;
    half.SetColor("_TopColor", Color::red());
    camera->background = &half;
    EXPECT_FLOAT_EQ(Build().views.at(0).background[0].color[0], camera->backgroundColor.r);
}

TEST_F(FrameTest, ImagesLandOnTheirScreenRectangleWithTheirGroupsAlpha) {
    RectTransform* canvas = MakeCanvas();
    // Constant pixels keep canvas units equal to screen pixels.
    canvas->GetGameObject()->GetComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    Image* panel = MakeImage(canvas, "Panel", {0, 0}, {100, 50});
    panel->color = {1, 0, 0, 0.8f};
    panel->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* bar = MakeImage(canvas, "Bar", {0, 100}, {200, 20});
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    MakeImage(canvas, "Clear", {0, -100}, {10, 10})->color = Color::clear();

    const RenderFrame frame = Build();
    ASSERT_EQ(frame.interface.size(), 12u);
    // The panel: 100 x 50 round the screen's centre (200, 400), at 0.8 x 0.5 alpha.
    for (size_t i = 0; i < 6; ++i) {
        const FlatVertex& v = frame.interface[i];
        EXPECT_NEAR(std::fabs(v.position[0] - 200), 50, 1e-3f);
        EXPECT_NEAR(std::fabs(v.position[1] - 400), 25, 1e-3f);
        EXPECT_FLOAT_EQ(v.color[3], 0.4f);
        EXPECT_EQ(v.kind, FlatKind::Plain);
    }
    // The bar: its left quarter only.
    for (size_t i = 6; i < 12; ++i) {
        const float x = frame.interface[i].position[0];
        EXPECT_TRUE(std::fabs(x - 100) < 1e-3f || std::fabs(x - 150) < 1e-3f) << x;
    }
}

TEST_F(FrameTest, TextIsLaidOutInsideItsLabelAsGlyphs) {
    if (!std::filesystem::exists(FontFile)) GTEST_SKIP() << FontFile << " is not installed (fonts-dejavu-core)";
    Font font;
    std::string error;
    ASSERT_TRUE(font.Load(FontFile, error)) << error;
    RectTransform* canvas = MakeCanvas();
    canvas->GetGameObject()->GetComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    RectTransform* rt = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    Text* label = rt->GetGameObject()->AddComponent<Text>();
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;

    struct Case {
        std::string text;
        size_t glyphs;  // drawn characters (spaces draw nothing)
        int lines;
    };
    for (const Case& c : std::vector<Case>{{"Last Spot", 8, 1},
                                           {"Park close and straight to score", 27, 2},
                                           {"one\ntwo", 6, 2},
                                           {"Caf\xc3\xa9", 4, 1}}) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        const RenderFrame frame = Build(&font);
        ASSERT_EQ(frame.interface.size(), c.glyphs * 6);
        float top = -1e9f, bottom = 1e9f;
        for (const FlatVertex& v : frame.interface) {
            EXPECT_EQ(v.kind, FlatKind::Glyph);
            EXPECT_GE(v.position[0], 50 - 1);
            EXPECT_LE(v.position[0], 350 + 1);
            top = std::max(top, v.position[1]);
            bottom = std::min(bottom, v.position[1]);
        }
        // Centred in the label's height, as many lines high as the text has.
        EXPECT_NEAR((top + bottom) / 2, 400, 12);
        EXPECT_NEAR(top - bottom, font.LineHeight() * 30 / Font::BakeSize * static_cast<float>(c.lines), 14);
    }
}

TEST_F(FrameTest, ThePauseScreenDimsEverythingAndSaysSoOnTop) {
    if (!std::filesystem::exists(FontFile)) GTEST_SKIP() << FontFile << " is not installed (fonts-dejavu-core)";
    Font font;
    std::string error;
    ASSERT_TRUE(font.Load(FontFile, error)) << error;
    RectTransform* canvas = MakeCanvas();
    MakeFullImage(canvas, "Panel")->color = Color::white();
    Frame();
    RenderFrame frame;
    builder.Build({&font, "Paused"}, frame);
    // The panel, then the dimming over the whole screen, then six glyphs.
    ASSERT_EQ(frame.interface.size(), 6u + 6u + 6u * 6u);
    EXPECT_FLOAT_EQ(frame.interface[6].color[3], 0.45f);
    EXPECT_FLOAT_EQ(frame.interface[6].color[0], 0.0f);
    for (size_t i = 12; i < frame.interface.size(); ++i) EXPECT_EQ(frame.interface[i].kind, FlatKind::Glyph);
}

TEST(FontTest, BrokenUtf8ReadsAsReplacementCharacters) {
    // A cut sequence costs only itself: the letter after it still reads.
    const std::string text = "a\xc3" "b\xe2\x82\xac\xff";
    std::vector<std::uint32_t> read;
    for (size_t i = 0; i < text.size();) read.push_back(NextCodepoint(text, i));
    EXPECT_EQ(read, (std::vector<std::uint32_t>{'a', 0xFFFD, 'b', 0x20AC, 0xFFFD}));
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("cannot read the font"), std::string::npos);
    EXPECT_EQ(font.Find('a'), nullptr);
}

}  // namespace

namespace {

// A road of 20 x 1 x 20 whose top is y = 0, and a 2 x 1 x 4 box standing on it at `at`.
struct RoadAndBox {
    MeshRenderer* road;
    MeshRenderer* box;
};

}  // namespace

TEST_F(FrameTest, AShadowLiesOnTheGroundUnderWhatCastsOneAndNowhereElse) {
    const auto scene = [&](Vector3 at, bool casts) {
        MeshRenderer* road = Renderer("Road", {0, -0.5f, 0}, Color::gray());
        road->size = {20, 1, 20};
        MeshRenderer* box = Renderer("Box", at, Color::red());
        box->size = {2, 1, 4};
        box->castShadows = casts;
        return RoadAndBox{road, box};
    };
    // Standing on the road: a patch round its footprint, just above the road, a little wider.
    RoadAndBox standing = scene({3, 0.5f, 2}, true);
    RenderFrame frame = Build();
    ASSERT_EQ(frame.views.size(), 1u);
    const auto& shadows = frame.views[0].shadows;
    ASSERT_FALSE(shadows.empty());
    float loX = 1e9f, hiX = -1e9f, loZ = 1e9f, hiZ = -1e9f, darkest = 0;
    for (const MeshVertex& v : shadows) {
        EXPECT_GT(v.position[1], 0.0f);
        EXPECT_LT(v.position[1], 0.05f);
        loX = std::min(loX, v.position[0]);
        hiX = std::max(hiX, v.position[0]);
        loZ = std::min(loZ, v.position[2]);
        hiZ = std::max(hiZ, v.position[2]);
        darkest = std::max(darkest, v.color[3]);
    }
    EXPECT_LT(loX, 2.0f);
    EXPECT_GT(hiX, 4.0f);
    EXPECT_LT(loZ, 0.0f);
    EXPECT_GT(hiZ, 4.0f);
    EXPECT_LT(hiX - loX, 4.0f);  // near the box, not across the road
    EXPECT_NEAR(darkest, frame.shadowColour.a, 1e-4f);

    // Lifted high: the patch is fainter. Not casting, or over no ground: none at all.
    standing.box->GetTransform()->SetPosition({3, 3.5f, 2});
    frame = Build();
    float lifted = 0;
    for (const MeshVertex& v : frame.views[0].shadows) lifted = std::max(lifted, v.color[3]);
    EXPECT_GT(lifted, 0.0f);
    EXPECT_LT(lifted, darkest);
    standing.box->castShadows = false;
    EXPECT_TRUE(Build().views[0].shadows.empty());
    standing.box->castShadows = true;
    standing.box->GetTransform()->SetPosition({30, 0.5f, 2});
    EXPECT_TRUE(Build().views[0].shadows.empty());
    // The ground's own flag does nothing to it: the road never shades itself.
    EXPECT_FALSE(standing.road->CastsShadows());
}

TEST_F(FrameTest, ParticlesAreSoftDiscsThatFollowTheirBirthAndLeaveTheStateAlone) {
    auto* go = GameObject::Create("Spray");
    go->GetTransform()->SetPosition({1, 2, 3});
    auto* spray = go->AddComponent<ParticleSystem>();
    spray->playOnAwake = false;
    spray->loop = false;
    spray->rateOverTime = 0;
    spray->burstCount = 5;
    spray->startLifetime = 2;
    spray->startSpeed = 3;
    spray->startSize = 0.5f;
    spray->startColor = {0.8f, 0.9f, 1, 0.6f};
    spray->Stop();  // it began playing (with no burst) as it was added
    spray->Play();
    spray->Simulate(0.5f);
    ASSERT_EQ(spray->ParticleCount(), 5);
    // The emitter moves on: the particles stay where they were born.
    go->GetTransform()->SetPosition({50, 2, 3});

    const auto glow = [](const RenderFrame& f) {
        std::vector<MeshVertex> out;
        for (const MeshVertex& v : f.views[0].transparent)
            if (v.surface == Surface::Glow) out.push_back(v);
        return out;
    };
    // Built straight away, without a frame that would age them.
    const auto draw = [&] {
        RenderFrame f;
        builder.Build({}, f);
        return glow(f);
    };
    const std::vector<MeshVertex> first = draw();
    ASSERT_EQ(first.size(), 5u * 18u);  // six triangles a particle
    for (size_t i = 0; i < first.size(); i += 3) {
        // Each triangle: the centre in full (faded by age) colour, two rim corners clear.
        EXPECT_NEAR(first[i].color[3], 0.6f * (1 - 0.5f / 2), 1e-4f);
        EXPECT_EQ(first[i + 1].color[3], 0.0f);
        const Vector3 centre = Position(first[i]);
        // 0.5 s at up to 3 m/s from (1, 2, 3), in a 30 degree cone round up.
        EXPECT_LT((centre - Vector3{1, 2, 3}).Magnitude(), 1.5f + 1e-3f);
        EXPECT_GT(centre.y, 2.0f);
    }
    // Drawing twice draws the same; the particles are untouched by it.
    const std::vector<MeshVertex> again = draw();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Position(first[i]), Position(again[i]));
    EXPECT_EQ(spray->ParticleCount(), 5);
    EXPECT_FLOAT_EQ(spray->Particles()[0].age, 0.5f);
    // Five particles of one burst go five different ways.
    for (size_t a = 0; a < 5; ++a)
        for (size_t b = a + 1; b < 5; ++b)
            EXPECT_GT((Position(first[a * 18]) - Position(first[b * 18])).Magnitude(), 1e-3f);
}

TEST_F(FrameTest, WaterIsMarkedForItsShaderByItsMaterial) {
    Material water;
    water.shader = "Water";
    water.SetMainColor({0.1f, 0.4f, 0.8f, 1});
    Renderer("Pond", {0, 0, 0}, Color::white())->SetMaterial(&water);
    Renderer("Rock", {3, 0, 0}, Color::gray());
    const RenderFrame frame = Build();
    int wet = 0, dry = 0;
    for (const MeshVertex& v : frame.views[0].opaque) {
        (v.surface == Surface::Water ? wet : dry)++;
        if (v.surface == Surface::Water) {
            EXPECT_FLOAT_EQ(v.color[2], 0.8f);
        }
    }
    EXPECT_GT(wet, 0);
    EXPECT_EQ(wet, dry);  // two boxes of one size
}

TEST_F(FrameTest, ASpriteReadsItsShapeAndRoundedCornersStayInsideTheRectangle) {
    RectTransform* canvas = MakeCanvas();
    canvas->GetGameObject()->GetComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    Sprite ring;
    ring.texture = "shape:ring";
    Image* dial = MakeImage(canvas, "Dial", {0, 0}, {100, 100});
    dial->sprite = &ring;
    Sprite missing;
    missing.texture = "pictures/none.png";
    MakeImage(canvas, "Plain", {0, 200}, {10, 10})->sprite = &missing;
    Image* card = MakeImage(canvas, "Card", {0, -200}, {200, 100});
    card->cornerRadius = 30;

    const RenderFrame frame = Build();
    const ShapeAtlas::Cell* cell = ShapeAtlas::Get().Find("shape:ring");
    ASSERT_NE(cell, nullptr);
    ASSERT_GE(frame.interface.size(), 12u);
    for (size_t i = 0; i < 6; ++i) {
        const FlatVertex& v = frame.interface[i];
        EXPECT_EQ(v.kind, FlatKind::Shape);
        // The rectangle's corners are the cell's: left edge u0, top edge v0 (rows from the top).
        EXPECT_FLOAT_EQ(v.uv[0], v.position[0] < 200 ? cell->u0 : cell->u1);
        EXPECT_FLOAT_EQ(v.uv[1], v.position[1] > 400 ? cell->v0 : cell->v1);
    }
    // A texture the atlas does not hold draws as the plain rectangle it was.
    for (size_t i = 6; i < 12; ++i) EXPECT_EQ(frame.interface[i].kind, FlatKind::Plain);
    // The card: inside its 200 x 100 box round (200, 200) but for the one-pixel fringe; its
    // corner point itself is cut off by the curve.
    bool nearCorner = false;
    for (size_t i = 12; i < frame.interface.size(); ++i) {
        const FlatVertex& v = frame.interface[i];
        const float dx = std::fabs(v.position[0] - 200), dy = std::fabs(v.position[1] - 200);
        EXPECT_LE(dx, 100 + 1.001f);
        EXPECT_LE(dy, 50 + 1.001f);
        if (v.color[3] > 0) nearCorner |= dx > 95 && dy > 45;
        // Opaque points lie inside the rounded outline.
        if (v.color[3] > 0 && dx > 70 && dy > 20) {
            EXPECT_LE(std::hypot(dx - 70, dy - 20), 30 + 1e-3f);
        }
    }
    EXPECT_FALSE(nearCorner);
    EXPECT_EQ(ShapeAtlas::Get().Find("shape:nothing"), nullptr);
}
