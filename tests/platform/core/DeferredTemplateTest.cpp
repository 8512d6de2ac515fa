/*
 * Checks that a template field loaded from JSON holds only its path until the first Get, which
 * asks the context's TemplateSource and keeps the answer, whether that is an object or a failure.
 * CountingSource counts the requests that reach it, while WithSource hands that source to the
 * field loader and counts reported errors and immediate look-ups. Each test loads a field, calls
 * Get more than once and compares the counters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/support/EngineWorld.h"

using namespace Platform;

namespace {

// A template source that counts what it is asked for; it has one template, "levels/One".
class CountingSource final : public TemplateSource {
public:
    int asked = 0;
    Ref<GameObject> one;
    GameObject* LoadTemplate(std::string_view path, std::string& why) override {
        // Counted before the path is checked, so a failed request shows up in the total as well.
        ++asked;
        if (path != "levels/One") {
            why = "no such file";
            return nullptr;
        }
        // The Ref reads null once the object is destroyed, so a later request creates a new one
        // instead of returning a dead pointer.
        if (!one) one = GameObject::Create("One");
        return one.Get();
    }
};

class WithSource final : public LoadContext {
public:
    explicit WithSource(TemplateSource& s) : source(s) {}
    void Error(std::string_view) override { ++errors; }
    GameObject* ResolvePath(std::string_view) override { return nullptr; }
    DataAsset* ResolveAsset(std::string_view, std::type_index) override { return nullptr; }
    GameObject* ResolveTemplate(std::string_view) override {
        // Has to stay 0: a deferred field must go through Templates() and not have its path
        // resolved while it loads.
        ++resolvedAtOnce;
        return nullptr;
    }
    TemplateSource* Templates() override { return &source; }
    void PushField(std::string_view) override {}
    void PopField() override {}
    TemplateSource& source;
    int errors = 0, resolvedAtOnce = 0;
};

class DeferredTemplateTest : public ::testing::Test, protected Testing::EngineWorld {};

TEST_F(DeferredTemplateTest, IsReadWhenFirstAskedForAndOnlyThen) {
    CountingSource source;
    WithSource ctx(source);
    DeferredTemplateRef ref;
    FieldTraits<DeferredTemplateRef>::Load(ref, Json("levels/One"), ctx);
    EXPECT_EQ(source.asked, 0) << "reading the field reads no template";
    EXPECT_EQ(ctx.resolvedAtOnce, 0);
    EXPECT_FALSE(ref.Resolved());
    EXPECT_EQ(ref.Path(), "levels/One");

    GameObject* first = ref.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ref.Get(), first);
    EXPECT_EQ(source.asked, 1);
    EXPECT_TRUE(ref.Resolved());

    // Destroyed since (the database forgets it): asked for again, it is read again.
    Destroy(first);
    // Destroy takes effect at the end of a frame, so one must run before the field reads as
    // unresolved.
    engine.StepFrames(1);
    EXPECT_FALSE(ref.Resolved());
    EXPECT_NE(ref.Get(), nullptr);
    EXPECT_EQ(source.asked, 2);
}

TEST_F(DeferredTemplateTest, ATemplateThatCannotBeReadIsNoneAndIsNotTriedAgain) {
    CountingSource source;
    WithSource ctx(source);
    DeferredTemplateRef ref;
    FieldTraits<DeferredTemplateRef>::Load(ref, Json("levels/Missing"), ctx);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(ref));
    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(ref.Why(), "no such file");
    // Resolved means that the question has been settled, not that there is an object: it is true
    // here although Get gives null.
    EXPECT_TRUE(ref.Resolved());

    // Not a path at all: an error of the field, as for any template field.
    DeferredTemplateRef bad;
    FieldTraits<DeferredTemplateRef>::Load(bad, Json(12), ctx);
    EXPECT_EQ(ctx.errors, 1);
    EXPECT_EQ(bad.Get(), nullptr);
    // An empty path is an unset field: nothing is asked for.
    FieldTraits<DeferredTemplateRef>::Load(bad, Json(""), ctx);
    EXPECT_EQ(bad.Get(), nullptr);
    EXPECT_EQ(source.asked, 1);
}

}  // namespace
