/*
 * Pins down the edge cases of the small maths, vector, list and component helpers. The list tests
 * share the global game random, so they seed it or compare its state before and after instead of
 * assuming a fresh one. The component tests each create their own engine first, because the
 * objects they make live in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "core/utility/ComponentExtension.h"
#include "core/utility/GameRandom.h"
#include "core/utility/ListExtension.h"
#include "core/utility/ZoMathf.h"
#include "core/utility/ZoVector2Int.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"

using namespace Zo::Utility;
using Zo::Extensions::ComponentExtension;
using Zo::Extensions::ListExtension;

namespace {

TEST(ZoMathfTest, Remap) {
    struct Case {
        float v, x1, y1, x2, y2, expected;
    } cases[] = {
        {5, 0, 10, 100, 200, 150},  {-3, 0, 10, 100, 200, 100}, {13, 0, 10, 100, 200, 200},
        {4, 2, 2, 7, 9, 7},         {2.5f, 5, 0, 0, 10, 5},     {1, 0, 4, 10, 2, 8},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ZoMathf::Remap(c.v, c.x1, c.y1, c.x2, c.y2), c.expected) << c.v;
    // Comparisons with NaN are false, so ordinary clamping could let it through. It has to come
    // out as the start of the output range.
    EXPECT_FLOAT_EQ(ZoMathf::Remap(std::numeric_limits<float>::quiet_NaN(), 0, 1, 3, 4), 3);
}

// Casting NaN or an out-of-range float to int is undefined in C++, so the conversion has to settle
// these itself: NaN becomes 0 and 1e20 the largest int.
TEST(ZoVector2IntTest, FloatsTruncateTowardZero) {
    struct Case {
        Platform::Vector2 in;
        ZoVector2Int out;
    } cases[] = {
        {{2.9f, -1.7f}, {2, -1}},
        {{-0.5f, 0.99f}, {0, 0}},
        {{-3.0f, 7.0f}, {-3, 7}},
        {{std::numeric_limits<float>::quiet_NaN(), 1e20f}, {0, std::numeric_limits<int>::max()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoVector2Int(c.in), c.out);
        // Starts from values found in no case, so a component left unwritten would show.
        ZoVector2Int v(9, 9);
        v.SetFromVector2(c.in);
        EXPECT_EQ(v, c.out);
    }
    ZoVector2Int a(1, 2);
    a.Add(ZoVector2Int(-4, 5));
    EXPECT_EQ(a, ZoVector2Int(-3, 7));
    EXPECT_EQ(a.GetVector2().x, -3.0f);
    EXPECT_EQ(a.GetVector2().y, 7.0f);
}

TEST(ListExtensionTest, ShuffleIsFisherYatesFromTheEndOnTheGameRandom) {
    GameRandom().Seed(1234);
    Platform::Random replay(1234);
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    std::vector<int> expected = list;
    // Repeats the shuffle by hand with an equally seeded generator. For n = 10 the draw is 0 to 9,
    // so an element may stay in place; the loop stops at n = 2, after nine draws.
    for (size_t n = expected.size(); n >= 2; --n) {
        const int k = replay.Range(0, static_cast<int>(n));
        std::swap(expected[n - 1], expected[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(&ListExtension::Shuffle(list), &list);
    EXPECT_EQ(list, expected);
    // Equal states show that the shuffle used up exactly as many draws as the replay, which equal
    // lists alone would not prove.
    EXPECT_EQ(GameRandom().State(), replay.State());
}

TEST(ListExtensionTest, ShortListsDrawNoRandomNumber) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const auto before = GameRandom().State();
        const auto copy = list;
        ListExtension::Shuffle(list);
        EXPECT_EQ(list, copy);
        EXPECT_EQ(GameRandom().State(), before);
    }
}

TEST(ListExtensionTest, SwapAndRemove) {
    std::vector<int> list{1, 2, 3, 2};
    ListExtension::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1, 2}));
    ListExtension::Swap(list, 0, 9);  // out of range: unchanged
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1, 2}));
    // Two elements hold the value 2, and the first of them goes. The value is handed back, and
    // removing an absent value below leaves the list alone.
    EXPECT_EQ(ListExtension::Zo_Remove(list, 2), 2);
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));
    ListExtension::Zo_Remove(list, 7);
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));
}

class Marker : public Platform::Component {};

TEST(ComponentHelpersTest, FindClosestPrefersTheEarliestOfEquallyNearElements) {
    Platform::Engine engine;
    auto make = [](float x) {
        auto* go = Platform::GameObject::Create("M");
        go->GetTransform()->SetPosition({x, 0, 0});
        return go->AddComponent<Marker>();
    };
    Marker* left = make(-2);
    Marker* right = make(2);
    Marker* near = make(1.5f);
    // Both lie at distance 2, so the order of the list decides, as the swapped call below shows. A
    // nearer element wins even from the last place.
    EXPECT_EQ(ZoMathf::FindClosest<Marker>({0, 0, 0}, {left, right}), left);
    EXPECT_EQ(ZoMathf::FindClosest<Marker>({0, 0, 0}, {right, left}), right);
    EXPECT_EQ(ZoMathf::FindClosest<Marker>({0, 0, 0}, {left, right, near}), near);
    EXPECT_EQ(ZoMathf::FindClosest<Marker>({0, 0, 0}, {}), nullptr);
}

TEST(ComponentHelpersTest, ChildrenWithoutParentSkipsTheOwnAndInactiveOnes) {
    Platform::Engine engine;
    auto* root = Platform::GameObject::Create("Root");
    Marker* own = root->AddComponent<Marker>();
    auto child = [&](const char* name, Platform::GameObject* parent) {
        auto* go = Platform::GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go;
    };
    auto* a = child("A", root);
    auto* hidden = child("Hidden", root);
    auto* aa = child("AA", a);
    Marker* ma = a->AddComponent<Marker>();
    Marker* maa = aa->AddComponent<Marker>();
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);

    // The search goes deeper than direct children: maa sits on a grandchild. The marker on the
    // starting object is left out, and so is the one on the inactive child.
    EXPECT_EQ(ComponentExtension::GetComponentsInChildrensWithoutParent<Marker>(own),
              (std::vector<Marker*>{ma, maa}));
    EXPECT_TRUE(ComponentExtension::GetComponentsInChildrensWithoutParent<Marker>(maa).empty());
}

}  // namespace
