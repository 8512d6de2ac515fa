#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Connection.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Ticks.h"
#include "platform/tween/TweenManager.h"

namespace Platform {
namespace {
Engine* current = nullptr;
}

Engine& Engine::Current() { return *current; }
bool Engine::HasCurrent() { return current != nullptr; }

Engine::Engine() : objects(std::make_unique<ObjectTable>()), connections(std::make_unique<ConnectionTable>()) {
    previous = current;
    current = this;
    scenes = std::make_unique<SceneManager>();
    ticks = std::make_unique<TickSystem>();
    routines = std::make_unique<RoutineScheduler>();
    tweens = std::make_unique<TweenManager>();
    TweenManager::SetCurrent(tweens.get());
    systemLookups.reserve(32);  // the first look-ups in a frame allocate nothing
}

Engine::~Engine() {
    current = this;
    TweenManager::SetCurrent(tweens.get());
    scenes->DestroyAll();
    tweens->KillAll(false);
    // Scenes first: components unregister from the systems as they go.
    scenes.reset();
    // What the scenes wrote as they went is made durable before the systems go.
    Commit();
    systemLookups.clear();
    systems.clear();
    systemLookups.clear();  // in case a system's end looked another up
    routines.reset();
    ticks.reset();
    tweens.reset();
    // Last: the ticks, routines and tweens above may still read it as they end.
    states.clear();
    TweenManager::SetCurrent(nullptr);
    current = previous;
    if (current) TweenManager::SetCurrent(&current->Tweens());
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems.push_back(std::move(system));
    systemLookups.clear();  // a type looked up in vain may be there now
}

void Engine::FixedStep() {
    clock.inFixedStep = true;
    float saved = clock.deltaTime;
    clock.deltaTime = clock.fixedDeltaTime;
    scenes->RunFixedUpdates();
    ticks->RunFixedUpdate();
    tweens->FixedUpdate(clock.fixedDeltaTime);
    for (auto& s : systems) s->FixedStep(clock.fixedDeltaTime);
    clock.fixedTime += clock.fixedDeltaTime;
    ticks->AfterFixedStep();
    routines->RunFixedStep();
    clock.deltaTime = saved;
    clock.inFixedStep = false;
}

void Engine::Step(float realDelta) {
    if (realDelta < 0 || !std::isfinite(realDelta)) realDelta = 0;
    clock.unscaledDeltaTime = realDelta;
    clock.unscaledTime += realDelta;
    float gameDelta = std::min(realDelta, clock.maximumDeltaTime) * clock.timeScale;
    clock.deltaTime = gameDelta;
    clock.time += gameDelta;

    // Newly enabled components start before their first fixed step as well as their first update.
    scenes->RunStarts();
    // Physics catches up with the game clock in fixed steps; past the cap the rest is dropped.
    clock.accumulator += gameDelta;
    int steps = 0;
    while (clock.accumulator >= clock.fixedDeltaTime - 1e-6f && steps < clock.maxFixedStepsPerFrame) {
        clock.accumulator -= clock.fixedDeltaTime;
        ++steps;
        FixedStep();
    }
    if (steps == clock.maxFixedStepsPerFrame && clock.accumulator >= clock.fixedDeltaTime)
        clock.accumulator = std::fmod(clock.accumulator, clock.fixedDeltaTime);
    if (clock.accumulator < 0) clock.accumulator = 0;

    for (auto& s : systems) s->FrameBegin();
    scenes->RunStarts();
    scenes->RunUpdates();
    ticks->RunUpdate();
    routines->RunFrame();
    tweens->Update(gameDelta, realDelta);
    scenes->RunLateUpdates();
    ticks->RunLateUpdate();
    scenes->ProgressAsync();
    for (auto& s : systems) s->FrameEnd();
    scenes->FlushDestroyed();
    Commit();
    ++clock.frameCount;
}

void Engine::Commit() {
    for (auto& s : systems) s->Commit();
}

void Engine::StepFrames(int n, float realDelta) {
    for (int i = 0; i < n; ++i) Step(realDelta);
}

void Engine::StepSeconds(float seconds, float realDelta) {
    if (clock.timeScale <= 0) return;
    double target = clock.time + seconds;
    while (clock.time < target - 1e-5) Step(realDelta);
}

void Engine::Quit() {
    if (quitting) return;
    quitting = true;
    scenes->QuitAll();
    Commit();
}

// Time

float Time::GameTime() { return Engine::Current().GetClock().time; }
float Time::DeltaTime() { return Engine::Current().GetClock().deltaTime; }
float Time::UnscaledTime() { return Engine::Current().GetClock().unscaledTime; }
float Time::UnscaledDeltaTime() { return Engine::Current().GetClock().unscaledDeltaTime; }
float Time::FixedTime() { return Engine::Current().GetClock().fixedTime; }
float Time::FixedDeltaTime() { return Engine::Current().GetClock().fixedDeltaTime; }
float Time::TimeScale() { return Engine::Current().GetClock().timeScale; }
void Time::SetTimeScale(float scale) {
    Engine::Current().GetClock().timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}
long Time::FrameCount() { return Engine::Current().GetClock().frameCount; }
bool Time::InFixedStep() { return Engine::Current().GetClock().inFixedStep; }

}  // namespace Platform
