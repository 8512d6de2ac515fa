/*
 * Exercises a material's named colours, its copying and its loading from JSON, then how a mesh
 * renderer chooses the colour and shape it shows. The material tests need only objects on the
 * stack, while the renderer tests create an Engine before any game object. A renderer refers to
 * its materials by address, so recolouring a material later shows through without assigning it
 * again.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/support/FakeLoadContext.h"

using namespace Platform;

namespace {

TEST(Material, ColoursBySetGetAndPresenceByName) {
    Material m;
    EXPECT_FALSE(m.HasProperty("_TopColor"));
    // An unknown name reads as clear rather than failing, so only HasProperty tells an absent
    // colour from one stored as clear.
    EXPECT_EQ(m.GetColor("_TopColor"), Color::clear());
    m.SetColor("_TopColor", Color(1, 0.5f, 0, 1));
    m.SetColor("_BottomColor", Color::blue());
    m.SetColor("_TopColor", Color(0.2f, 0.3f, 0.4f, 1));  // replaces, does not add
    EXPECT_TRUE(m.HasProperty("_TopColor"));
    EXPECT_EQ(m.GetColor("_TopColor"), Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(m.GetColor("_BottomColor"), Color::blue());
    EXPECT_EQ(m.colors.entries.size(), 2u);
}

TEST(Material, AnInstanceIsAnIndependentCopy) {
    Material shared;
    shared.SetName("Paint");
    shared.shader = "Car";
    shared.SetMainColor(Color::red());
    // The copy is taken while the shared material is red; from here each side can be recoloured
    // without the other changing.
    auto mine = shared.CreateInstance();
    mine->SetMainColor(Color::green());
    EXPECT_EQ(shared.GetMainColor(), Color::red());
    EXPECT_EQ(mine->GetMainColor(), Color::green());
    EXPECT_EQ(mine->shader, "Car");
    EXPECT_EQ(mine->GetName(), "Paint (Instance)");
}

TEST(Material, ColoursLoadFromAnObjectOfNamedColours) {
    RegisterRenderTypes();
    FakeLoadContext ctx;
    Material m;
    ctx.Load(m, R"({"shader": "Gradient", "colors": {"_TopColor": [1, 0, 0, 1], "_BottomColor": [0, 0, 1, 0.5]}})");
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(m.shader, "Gradient");
    EXPECT_EQ(m.GetColor("_TopColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_BottomColor"), Color(0, 0, 1, 0.5f));

    // An array in place of the object counts as one error, not one for each of its four numbers.
    ctx.Load(m, R"({"colors": [1, 0, 0, 1]})");
    EXPECT_EQ(ctx.errors.size(), 1u);
    // Errors pile up in the context, so without this the next count would be 2.
    ctx.errors.clear();
    ctx.Load(m, R"({"colors": {"_Color": "red"}})");
    EXPECT_EQ(ctx.errors.size(), 1u);
}

TEST(MeshRenderer, SetMaterialReplacesOnlyTheFirst) {
    Engine engine;
    Material body, glass, paint;
    body.SetMainColor(Color::white());
    auto* r = GameObject::Create("Body")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->GetMaterial(), nullptr);
    EXPECT_EQ(r->DisplayColor(), r->color);  // no material: the debug colour
    r->SetMaterials({&body, &glass});
    // Swaps slot 0 from body to paint and leaves glass in slot 1, so the list keeps its length of
    // 2.
    r->SetMaterial(&paint);
    ASSERT_EQ(r->GetMaterials().size(), 2u);
    EXPECT_EQ(r->GetMaterial(), &paint);
    EXPECT_EQ(r->GetMaterials()[1].Get(), &glass);
    paint.SetMainColor(Color::red());
    EXPECT_EQ(r->DisplayColor(), Color::red());

    auto* empty = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
    // With no slot to replace, the material becomes the first entry.
    empty->SetMaterial(&paint);
    EXPECT_EQ(empty->GetMaterials().size(), 1u);
}

TEST(MeshRenderer, TheDebugShapeComesFromTheMeshWhenThereIsOne) {
    Engine engine;
    Mesh wheel;
    wheel.primitive = PrimitiveType::Cylinder;
    wheel.size = {0.6f, 0.3f, 0.6f};
    Mesh custom;
    custom.primitive = PrimitiveType::Custom;
    custom.vertices = {{-1, 0, 0}, {3, 0, 0}, {0, 2, 1}};
    custom.triangles = {0, 1, 2};
    auto* r = GameObject::Create("Wheel")->AddComponent<MeshRenderer>();
    // The renderer's own shape and size are the fallback, overridden as soon as a mesh is set.
    r->primitive = PrimitiveType::Sphere;
    r->size = {2, 2, 2};
    EXPECT_EQ(r->DisplayPrimitive(), PrimitiveType::Sphere);
    EXPECT_EQ(r->DisplaySize(), Vector3(2, 2, 2));
    r->mesh = &wheel;
    EXPECT_EQ(r->DisplayPrimitive(), PrimitiveType::Cylinder);
    EXPECT_EQ(r->DisplaySize(), wheel.size);
    EXPECT_TRUE(custom.IsValid());
    // The corners span x -1 to 3, y 0 to 2 and z 0 to 1. The centre is the middle of each span and
    // the extents are half its length, so x gives 1 and 2.
    EXPECT_EQ(custom.BoundsCenter(), Vector3(1, 1, 0.5f));
    EXPECT_EQ(custom.BoundsExtents(), Vector3(2, 1, 0.5f));
    // Three vertices allow indices 0 to 2, so index 3 makes the mesh invalid.
    custom.triangles = {0, 1, 3};
    EXPECT_FALSE(custom.IsValid());
}

}  // namespace
