#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/EventTypes.h"
#include "core/managers/IInitializable.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Transform.h"
#include "platform/render/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"


namespace Game {

enum class CameraStates : int { Default = 0, GameStartCamera = 1 };
enum class FramingStates : int { Default = 0, Customer = 1 };

// The state a name spells once its spaces are gone ("Game Start Camera" is GameStartCamera).
std::optional<CameraStates> ParseCameraState(std::string_view name);

class CameraMaster;

// One of the level's cameras; the record named for state N sits at index N of the master's list.
struct CameraState {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<CameraState>& t);

    std::string name;
    Platform::Ref<Platform::VirtualCamera> camera;
    bool registerToEvent = false;
    Zo::Managers::Events::EventTypes targetEvent = Zo::Managers::Events::EventTypes::LevelStart;

    // With registerToEvent, the event switches the master to this state for the rest of the
    // level. False (with a log line) when the name spells no state: the level cannot be set up.
    bool Initialize(CameraMaster& master) const;
};

// A framing preset the live camera blends to: its rotation, and its framing body's offset and
// distance, together over one duration.
struct FramingBodyData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<FramingBodyData>& t);

    std::string name = "Framing";
    Platform::Vector3 offset;
    Platform::Vector3 rotation;  // Euler degrees
    float distance = 10;
    float duration = 1;
    Platform::Ease ease = Platform::Ease::InOutSine;

    void BlendTo(Platform::VirtualCamera* camera);
    void StopBlending();
    bool IsBlending() const { return sequence.IsActive(); }

private:
    Platform::Sequence sequence;
};

// Owns the level's virtual cameras and says which one is live; the brain on the main camera
// does the moving and the blending. The retargeting, lens, shake and framing operations are
// there for authored hooks (event triggers, animation events).
class CameraMaster : public Platform::Component, public Interfaces::IInitializable {
public:
    static void Reflect(Platform::TypeBuilder<CameraMaster>& t);

    std::vector<CameraState> cameras;
    std::vector<FramingBodyData> framingDatas;

    void Initialize() override;

    void SetCamera(CameraStates state, bool closeLastCamera);
    void SetFollow(Platform::Transform* target);
    void SetLookAt(Platform::Transform* target);

    // At once; one step of the gap per call (meant for every frame); or by a tween.
    void SetNoiseAmplitude(float amplitude);
    void SetNoiseAmplitude(float amplitude, float speed);
    void SetNoiseAmplitude(float amplitude, float duration, Platform::Ease ease);
    void SetFov(float fov);
    void SetFov(float fov, float speed);
    void SetFov(float fov, float duration, Platform::Ease ease);

    void JumpFov();
    void LandingFov();

    void SetFramingData(FramingStates state);
    void SetDistance(float distance);

    Platform::VirtualCamera* CurrentCamera() const { return currentCamera.Get(); }
    Platform::CameraNoise* Noise() const { return noise.Get(); }
    // The preset last blended to, or none.
    const FramingBodyData* CurrentFraming() const;

private:
    void PlayFovClip(const char* name);
    float Fov() const;
    void ApplyFov(float fov);
    float Gain() const;
    void ApplyGain(float gain);

    Platform::Ref<Platform::Animation> animator;
    Platform::Ref<Platform::VirtualCamera> currentCamera;
    Platform::Ref<Platform::CameraNoise> noise;
    int currentFraming = -1;  // index into framingDatas
    Platform::Tween fovTween;
    Platform::Tween noiseTween;
};

}  // namespace Game
