#pragma once
#include "core/events/EventArgs.h"
#include "input/InputControl.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Image;
}

namespace Zo::InputSystem {

// Swerve: the vector is the finger's total offset from where it touched down, in screen widths
// times the sensitivity. Every event carries the same record, so a listener copies x and y and
// never keeps the record.
class SwerveInput final : public InputControl {
public:
    static void Reflect(Platform::TypeBuilder<SwerveInput>& t);

    // Authored per screen width; Initialize turns it into per pixel.
    float sensitivity = 1.0f;

    void Initialize() override;
    void SetInput(bool enabled) override;

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

    Platform::Vector3 GetLastPosition() const { return lastPosition; }
    const Managers::Events::Vector3Args& GetAxisArgs() const { return axisArgs; }
    Platform::Image* GetInputArea() const;

private:
    Platform::Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    Managers::Events::Vector3Args axisArgs;
    Platform::Ref<Platform::Image> inputArea;
    bool sensitivityScaled = false;
};

}  // namespace Zo::InputSystem
