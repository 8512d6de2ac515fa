#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeCast.h"

using namespace Platform;

namespace {

// Interfaces that sit at a distance from the Component part, one of them behind a virtual base.
struct IFirst {
    virtual ~IFirst() = default;
    int first = 1;
};
struct ISecond {
    virtual ~ISecond() = default;
    double second = 2;
};
struct IShared {
    virtual ~IShared() = default;
    int shared = 3;
};

struct Plain : Component {};
struct WithFirst : Component, IFirst {};
struct WithBoth : ISecond, Component, IFirst {};
struct DerivedBoth final : WithBoth {
    char pad[40] = {};
};
struct LeftShared : Component, virtual IShared {};
struct RightShared : virtual IShared {};
struct BothShared final : LeftShared, RightShared {};

// A family of many types, more than a memo table holds, so that they take each other's slots.
template <int N>
struct Many : Component, IFirst {
    char pad[N % 7 + 1] = {};
};
template <int... N>
void MakeMany(std::vector<std::unique_ptr<Component>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
}

template <class T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<Component>>& all) {
    // Twice over: the first pass learns, the second answers from the memo.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : all) {
            const Component& component = *c;
            SCOPED_TRACE(typeid(component).name());
            EXPECT_EQ(MemoCast<T>(c.get()), dynamic_cast<T*>(c.get()));
        }
}

}  // namespace

TEST(MemoCast, AnswersAsDynamicCastForEveryTypeAndTarget) {
    Engine engine;
    std::vector<std::unique_ptr<Component>> all;
    for (int i = 0; i < 3; ++i) {  // several objects of each type: the distance is per type
        all.push_back(std::make_unique<Plain>());
        all.push_back(std::make_unique<WithFirst>());
        all.push_back(std::make_unique<WithBoth>());
        all.push_back(std::make_unique<DerivedBoth>());
        all.push_back(std::make_unique<BothShared>());
    }
    MakeMany(all, std::make_integer_sequence<int, 90>{});
    ExpectSameAsDynamicCast<IFirst>(all);
    ExpectSameAsDynamicCast<ISecond>(all);
    ExpectSameAsDynamicCast<IShared>(all);
    ExpectSameAsDynamicCast<WithBoth>(all);
    ExpectSameAsDynamicCast<const DerivedBoth>(all);
    ExpectSameAsDynamicCast<Plain>(all);
    ExpectSameAsDynamicCast<Many<5>>(all);
    ExpectSameAsDynamicCast<Component>(all);
    EXPECT_EQ(MemoCast<IFirst>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(MemoCast, InterfacePartsAreTheObjectsOwn) {
    Engine engine;
    auto a = std::make_unique<DerivedBoth>();
    auto b = std::make_unique<DerivedBoth>();
    a->first = 10;
    b->first = 20;
    Component* ca = a.get();
    Component* cb = b.get();
    MemoCast<IFirst>(ca);  // learnt on a, used on b
    EXPECT_EQ(MemoCast<IFirst>(cb)->first, 20);
    EXPECT_EQ(MemoCast<IFirst>(ca)->first, 10);
    EXPECT_EQ(MemoCast<ISecond>(cb), static_cast<ISecond*>(b.get()));
}
