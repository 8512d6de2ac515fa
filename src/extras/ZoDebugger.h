#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Platform {
template <class T>
class TypeBuilder;
class GameObject;
class RectTransform;
class Slider;
class Toggle;
}  // namespace Platform

// Where on its parent a debugger element sits. Any other value is the bottom-left corner.
enum class Anchors { TopLeft = 0, TopMid, TopRight, MidLeft, Middle, MidRight, BottomLeft, BottomMid, BottomRight };

// Anchor minimum, maximum and pivot of a rectangle, as fractions of its parent (x right, y up).
struct Anchor {
    Platform::Vector2 min;
    Platform::Vector2 max;
    Platform::Vector2 pivot;
};

// The anchor of a corner, an edge's middle or the centre: all three points the same.
Anchor AnchorOf(Anchors anchor);

// One bar of the debugger: a slider and a title naming it.
class ZoDebuggerProgress : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoDebuggerProgress>& t);

    void Setup(std::string_view objectName, float maxValue, float value, bool showTitle);
    void SetValue(float value);
    void SetMaxValue(float maxValue);

    Platform::Ref<Platform::Slider> slider;
    Platform::Ref<Platform::Text> title;
};

namespace Zo::Utility::Debugger {

// The sprites of the text and toggle controls the debugger builds.
struct DebuggerResources {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<DebuggerResources>& t);
    Platform::AssetRef<Platform::Sprite> background;
    Platform::AssetRef<Platform::Sprite> standard;
    Platform::AssetRef<Platform::Sprite> checkmark;
    Platform::AssetRef<Platform::Sprite> knob;
};

// A developer overlay on a canvas: labels, toggles and bars drawn by name at anchored places.
// The first draw of a name makes the element and fixes its place and size; later draws of the
// name change only what it shows, so a caller may draw every frame. Texts, toggles and bars are
// looked up each in their own list, so one name may serve one of each.
class ZoDebuggerCanvas : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoDebuggerCanvas>& t);

    void SetupResources(Platform::Sprite* background, Platform::Sprite* standard, Platform::Sprite* checkmark,
                        Platform::Sprite* knob);
    // `rect`: (x, y) the offset of the element's pivot from its anchor, then its width and height,
    // in canvas units.
    Platform::Text* DrawText(std::string_view objectName, Platform::Rect rect, Anchors anchor, std::string_view text,
                             Platform::Color clr, int fontSize, Platform::FontStyle style);
    void RemoveText(std::string_view objectName);
    Platform::Toggle* DrawToggle(std::string_view objectName, Platform::Rect rect, Anchors anchor, bool enabled,
                                 std::string_view label);
    ZoDebuggerProgress* DrawProgress(std::string_view objectName, Platform::Rect rect, Anchors anchor, float value,
                                     float maxValue, bool showTitle);
    void RemoveProgress(std::string_view objectName);

    const std::vector<Platform::Ref<Platform::Text>>& Texts() const { return texts; }
    const std::vector<Platform::Ref<Platform::Toggle>>& Toggles() const { return toggles; }
    const std::vector<Platform::Ref<ZoDebuggerProgress>>& ProgressBars() const { return progressBars; }

    Platform::TemplateRef progressTemplate;
    DebuggerResources UIresources;

private:
    void Place(Platform::GameObject* element, std::string_view objectName, Platform::Rect rect, Anchors anchor);

    std::vector<Platform::Ref<Platform::Text>> texts;
    std::vector<Platform::Ref<Platform::Toggle>> toggles;
    std::vector<Platform::Ref<ZoDebuggerProgress>> progressBars;
};

}  // namespace Zo::Utility::Debugger
