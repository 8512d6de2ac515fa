#pragma once
#include "platform/math/Vector3.h"

namespace Zo::Managers::Events {

// Base of every argument record. Listeners receive `const EventArgs*` (nullptr when the event
// carries none) and test the concrete type with dynamic_cast.
class EventArgs {
public:
    virtual ~EventArgs() = default;
};

class BoolArgs : public EventArgs {
public:
    explicit BoolArgs(bool value) : value(value) {}
    bool value;
};

class IntArgs : public EventArgs {
public:
    explicit IntArgs(int value) : value(value) {}
    int value;
};

class CurrencyArgs : public EventArgs {
public:
    CurrencyArgs(int currencyId, int changeAmount, bool addIncrementally)
        : currencyId(currencyId), changeAmount(changeAmount), addIncrementally(addIncrementally) {}
    int currencyId;
    int changeAmount;
    bool addIncrementally;
};

class LevelLoadedArgs : public EventArgs {
public:
    LevelLoadedArgs(int tutorialLevelCount, int totalLevelCount, bool shuffle, bool sceneMode,
                    bool useManagerSceneLightSettings)
        : tutorialLevelCount(tutorialLevelCount),
          totalLevelCount(totalLevelCount),
          shuffle(shuffle),
          sceneMode(sceneMode),
          useManagerSceneLightSettings(useManagerSceneLightSettings) {}
    int tutorialLevelCount;
    int totalLevelCount;
    bool shuffle;
    bool sceneMode;
    bool useManagerSceneLightSettings;
};

// The touch controls keep one of these and refill it on every drag move, hence the setters.
class Vector3Args : public EventArgs {
public:
    Vector3Args() = default;
    explicit Vector3Args(const Platform::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    Vector3Args(float x, float y, float z) : x(x), y(y), z(z) {}

    void FromVector(const Platform::Vector3& v) {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    void Reset() { x = y = z = 0; }
    Platform::Vector3 ToVector() {
        vector = Platform::Vector3{x, y, z};
        return vector;
    }

    float x = 0;
    float y = 0;
    float z = 0;

private:
    Platform::Vector3 vector{0, 0, 0};
};

}  // namespace Zo::Managers::Events
