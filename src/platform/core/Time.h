#pragma once

namespace Platform {

// The frame clock. Game time is scaled by the time scale and stands still at 0; real time is
// not scaled. Inside a fixed step, DeltaTime is the fixed step.
struct Clock {
    float time = 0;               // game clock
    float deltaTime = 0;          // game seconds of this frame
    float unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest game frame the loop accepts
    int maxFixedStepsPerFrame = 8;       // catch-up cap; the remainder is dropped
    float accumulator = 0;
    long frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

// Static access to the current engine's clock, in the style game code expects.
class Time {
public:
    static float GameTime();
    static float DeltaTime();
    static float UnscaledTime();
    static float UnscaledDeltaTime();
    static float FixedTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static long FrameCount();
    static bool InFixedStep();
};

}  // namespace Platform
