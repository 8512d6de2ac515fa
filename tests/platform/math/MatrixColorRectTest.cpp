/*
 * Checks matrices, colours and rectangles against small results worked out by hand. The matrix
 * tests start from a composed transform, then cover its inverse, the projections and a look-at
 * placement that is inverted into a view matrix. They rely on column vectors, where the rightmost
 * factor applies first, and on views that look along -Z. Results that pass through rotation or
 * division are compared with a tolerance, and simple ones exactly.
 */
#include "platform/support/MathTestUtil.h"

using namespace Platform;
using MathTest::Near;

namespace {

// The tolerance is absolute and applies to each element on its own; a tol of 0 asks for equal
// values.
bool MatricesNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol) return false;
    return true;
}

TEST(Matrix4x4, TRSPlacesPoints)
{
    // Scale 2 then yaw 90 then move: local forward (0,0,1) -> (0,0,2) -> (2,0,0) -> (3,2,3).
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    EXPECT_TRUE(Near(m.MultiplyPoint({0, 0, 1}), {3, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3}));
    // A vector is a direction, so it is scaled and turned but not moved: (2,0,0) rather than
    // (3,2,3).
    EXPECT_TRUE(Near(m.MultiplyVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(m(0, 3), 1.0f);  // translation sits in the last column
    // Storage is column by column: row 0, column 3 is at 0 + 3 * 4 = 12.
    EXPECT_EQ(m.m[12], 1.0f);
    // Composition agrees with the separate factors.
    const Matrix4x4 parts = Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                            Matrix4x4::Scale({2, 2, 2});
    EXPECT_TRUE(MatricesNear(parts, m));
}

TEST(Matrix4x4, InverseUndoesTransform)
{
    // Unequal scales on top of a three-axis rotation, so a mere transpose of the upper 3x3 would
    // not pass as the inverse.
    const Matrix4x4 m = Matrix4x4::TRS({-4, 5, 0.5f}, Quaternion::Euler(20, -35, 80), {1, 3, 0.5f});
    const Matrix4x4 inv = m.Inverse();
    EXPECT_TRUE(MatricesNear(m * inv, Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint({7, -1, 2})), {7, -1, 2}, 1e-4f));
    // A zero Y scale flattens space and cannot be undone; the inverse is then the zero matrix.
    EXPECT_TRUE(MatricesNear(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero()));  // singular
    EXPECT_TRUE(MatricesNear(m.Transpose().Transpose(), m, 0.0f));
    EXPECT_EQ(m.Transpose()(3, 0), m(0, 3));
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarPlanes)
{
    // fov 90, aspect 1: f = 1/tan(45) = 1, so x/-z is passed through; near -> -1, far -> +1.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}, 1e-5f));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(Near(p.MultiplyPoint({1, 0, -1}), {1, 0, -1}, 1e-5f));
    // MultiplyPoint divides by w, which is 10 at this depth: 5 / 10 = 0.5.
    EXPECT_NEAR(p.MultiplyPoint({0, 5, -10}).y, 0.5f, 1e-5f);
    // Aspect 2 halves x.
    EXPECT_NEAR(Matrix4x4::Perspective(90, 2, 1, 100).MultiplyPoint({1, 0, -1}).x, 0.5f, 1e-5f);
    const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
    // The right, top and far limits of the box all map to +1; far 10 lies at z = -10.
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -10}), {1, 1, 1}));
}

TEST(Matrix4x4, LookAtFacesTarget)
{
    // This is the placement of the viewer (local to world), not the view matrix: local +Z points
    // at the target.
    const Matrix4x4 m = Matrix4x4::LookAt({1, 0, 1}, {2, 0, 2});
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), {0.70710678f, 0, 0.70710678f}));
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::zero()), {1, 0, 1}));
    // The view matrix built from it puts the target straight ahead on -Z.
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * m.Inverse();
    // The target is sqrt(1 + 1) = 1.414 away. The inverse puts it on local +Z and the -1 scale
    // flips it to -Z.
    EXPECT_TRUE(Near(view.MultiplyPoint({2, 0, 2}), {0, 0, -1.41421356f}, 1e-5f));
}

TEST(Color, LerpAndOperators)
{
    const Color c = Color::Lerp(Color::black(), Color::white(), 0.25f);
    EXPECT_EQ(c, Color(0.25f, 0.25f, 0.25f, 1.0f));
    // t is clamped to 1, so the end colour comes back exactly, alpha included.
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 3.0f), Color::red());
    EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::gray(), 2.0f), Color(1, 1, 1, 1));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Channel by channel; the omitted alpha of the first colour is 1, giving 1 * 0.5.
    EXPECT_EQ(Color(1, 0.5f, 0.2f) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.25f, 0.1f, 0.5f));
    // Sums are not clamped: the two opaque alphas add up to 2.
    EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
    EXPECT_EQ(Color::red().WithAlpha(0.3f).a, 0.3f);
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}

TEST(Rect, ContainsIsHalfOpen)
{
    const Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({9.9f, 4.9f}));
    EXPECT_FALSE(r.Contains({10, 5}));
    // x alone on the excluded right edge is enough to fail, though y is inside.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({-0.1f, 2}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    EXPECT_EQ(r.size(), Vector2(10, 5));
    EXPECT_EQ(r.max(), Vector2(10, 5));
    // A negative width spans leftwards.
    const Rect flipped{10, 0, -4, 2};
    // 10 + (-4) = 6, so the rectangle covers x from 6 to 10.
    EXPECT_EQ(flipped.xMin(), 6.0f);
    EXPECT_TRUE(flipped.Contains({7, 1}));
    // Takes corners, while Rect takes a size: 4 - 1 = 3 wide and 8 - 2 = 6 high.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));  // touching edges do not overlap
}

} // namespace
