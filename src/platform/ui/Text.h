#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace Platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// The face's weight and slant. The game ships one face, so bold is drawn by doubling each glyph a
// little to the side and italic by slanting it.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A text label laid out inside the rectangle. Labels let touches through unless asked otherwise.
class Text final : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& t);

    Text();

    std::string text;
    std::string font;  // content path of the font; empty for the default font
    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

}  // namespace Platform
