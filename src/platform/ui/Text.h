#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace Platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// A text label laid out inside the rectangle. Labels let touches through unless asked otherwise.
class Text final : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& t);

    Text();

    std::string text;
    std::string font;  // content path of the font; empty for the default font
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

}  // namespace Platform
