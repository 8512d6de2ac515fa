#pragma once
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace Platform {

class SceneManager;
class TickSystem;
class RoutineScheduler;
class TweenManager;
class ConnectionTable;

// A subsystem plugged into the frame loop (physics, audio, input, rendering...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameBegin() {}              // before starts and updates: input
    virtual void FixedStep(float /*dt*/) {}    // after fixed updates and fixed ticks: physics
    virtual void FrameEnd() {}                // after late updates: audio, rendering
};

// One running game: the object table, connections, scenes, clock, ticks, routines, tweens and the
// plugged-in systems. Exactly one engine is current; tests make a fresh one per test.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    ObjectTable& Objects() { return *objects; }
    SceneManager& Scenes() { return *scenes; }
    Clock& GetClock() { return clock; }
    TickSystem& Ticks() { return *ticks; }
    RoutineScheduler& Routines() { return *routines; }
    TweenManager& Tweens() { return *tweens; }
    ConnectionTable& Connections() { return *connections; }

    void AddSystem(std::unique_ptr<EngineSystem> system);
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // One frame of `realDelta` seconds of wall time.
    void Step(float realDelta);
    // Tests: n frames of equal length.
    void StepFrames(int n, float realDelta = 1.0f / 60.0f);
    // Game seconds at a fixed frame length (advances real time by seconds / time scale).
    void StepSeconds(float seconds, float realDelta = 1.0f / 60.0f);

    // Application quit: every component hears OnApplicationQuit, then the scenes go.
    void Quit();
    bool IsQuitting() const { return quitting; }

private:
    void FixedStep();
    std::unique_ptr<ObjectTable> objects;
    // Made first and gone last: every source closes its connections here as it goes.
    std::unique_ptr<ConnectionTable> connections;
    Clock clock;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<TickSystem> ticks;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<TweenManager> tweens;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    Engine* previous = nullptr;
    bool quitting = false;
};

}  // namespace Platform
