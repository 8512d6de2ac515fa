/*
 * Registers a label's fields on top of those of Graphic and sets its starting look.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflection.h"

namespace Platform {

// Runs after Graphic's constructor, so these values replace the inherited ones.
Text::Text() {
    raycastTarget = false;
    color = Color(0.196f, 0.196f, 0.196f, 1.0f);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing);
}

}  // namespace Platform
