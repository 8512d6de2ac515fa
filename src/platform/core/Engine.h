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
    // The frame's one point for durable writes (stored preferences): after everything else in
    // the frame, deferred destruction included; also once the quit is over, and as the engine
    // goes (after its scenes). Reactions during the frame only change state in memory.
    virtual void Commit() {}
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
    // Looked up by type a few times a frame; the answer is kept until the systems change.
    template <class T>
    T* GetSystem() const {
        const void* key = &typeKey<T>;
        for (const SystemLookup& l : systemLookups)
            if (l.key == key) return static_cast<T*>(l.system);
        T* found = nullptr;
        for (const auto& s : systems)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        systemLookups.push_back({key, found});
        return found;
    }
    // State a layer above keeps per running game (a registry, a device it was handed), made on
    // first use and gone with the engine after its scenes, ticks, routines and tweens: two
    // engines in one process never share it.
    template <class T>
    T& State() {
        for (const auto& s : states)
            if (s->key == &typeKey<T>) return static_cast<StateSlot<T>&>(*s).value;
        auto slot = std::make_unique<StateSlot<T>>();
        T& value = slot->value;
        states.push_back(std::move(slot));
        return value;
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
    // One address per type, the key of the look-ups by type below (comparing type_info objects
    // may compare their names as strings).
    template <class T>
    static inline char typeKey = 0;  // not const: never merged with another
    struct StateSlotBase {
        explicit StateSlotBase(const void* k) : key(k) {}
        virtual ~StateSlotBase() = default;
        const void* key;
    };
    template <class T>
    struct StateSlot : StateSlotBase {
        StateSlot() : StateSlotBase(&typeKey<T>) {}
        T value{};
    };

    void FixedStep();
    void Commit();
    std::unique_ptr<ObjectTable> objects;
    // Made first and gone last: every source closes its connections here as it goes.
    std::unique_ptr<ConnectionTable> connections;
    Clock clock;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<TickSystem> ticks;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<TweenManager> tweens;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    struct SystemLookup {
        const void* key;
        void* system;
    };
    mutable std::vector<SystemLookup> systemLookups;
    std::vector<std::unique_ptr<StateSlotBase>> states;
    Engine* previous = nullptr;
    bool quitting = false;
};

}  // namespace Platform
