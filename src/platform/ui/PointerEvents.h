#pragma once
#include "platform/math/Vector2.h"

namespace Platform {

class GameObject;

enum class InputButton { Left, Right, Middle };

// What a pointer handler is told. Positions are screen pixels, origin bottom-left, y up; delta is
// the movement since the previous event of the same pointer. The object pointers are valid for the
// duration of the call only (destruction is deferred to the end of the frame).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    InputButton button = InputButton::Left;  // touches report Left
    bool dragging = false;
    bool eligibleForClick = false;
    GameObject* rawPointerPress = nullptr;  // the ray-cast hit at the press
    GameObject* pointerPress = nullptr;     // the object that took the press
    GameObject* pointerDrag = nullptr;      // the object that receives the drags
};

// Handler interfaces, implemented by components. A press goes to the hit object's handlers, or to
// the nearest ancestor that has one; every enabled handler on that object hears it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Platform
