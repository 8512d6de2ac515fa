#pragma once
// A tween manager of the test's own, current for the test and stepped by hand: no engine, so
// nothing but the tweens moves.
#include <gtest/gtest.h>

#include "platform/tween/TweenManager.h"

namespace Testing {

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override { tweens.MakeCurrent(); }
    void TearDown() override { Platform::TweenManager::SetCurrent(nullptr); }

    // Frames of `dt` game and real seconds until `seconds` have passed.
    void RunFrames(float seconds, float dt)
    {
        for (float t = 0.0f; t < seconds; t += dt) tweens.Update(dt, dt);
    }

    Platform::TweenManager tweens{64};
};

}  // namespace Testing
