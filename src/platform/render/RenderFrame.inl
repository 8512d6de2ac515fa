#pragma once
// The text layout of RenderFrame.h: a template over the mapping from the label's own space to
// the screen, so rotated and scaled labels share it.
#include <string_view>

#include "platform/render/Font.h"

namespace Platform {

template <class Place>
void LayoutText(const Font& font, const std::string& text, Vector2 size, float fontSize, int alignment,
                float lineSpacing, Color color, Place place, std::vector<FlatVertex>& out, int style,
                std::vector<std::string_view>* lineRoom) {
    if (!font.Loaded() || !(fontSize > 0) || text.empty()) return;
    const float scale = fontSize / Font::BakeSize;
    // Lines: explicit breaks, then words that no longer fit the width.
    std::vector<std::string_view> ownLines;
    std::vector<std::string_view>& lines = lineRoom ? *lineRoom : ownLines;
    lines.clear();
    const std::string_view all(text);
    for (size_t start = 0;;) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view paragraph = all.substr(start, end - start);
        if (paragraph.empty()) lines.push_back({});
        while (!paragraph.empty()) {
            size_t cut = paragraph.size();
            if (font.Measure(paragraph, fontSize) > size.x) {
                // The longest run of words that fits; a single long word stays whole.
                size_t fit = std::string_view::npos;
                for (size_t space = paragraph.find(' '); space != std::string_view::npos;
                     space = paragraph.find(' ', space + 1)) {
                    if (font.Measure(paragraph.substr(0, space), fontSize) > size.x) break;
                    fit = space;
                }
                if (fit == std::string_view::npos) fit = paragraph.find(' ');
                if (fit != std::string_view::npos) cut = fit;
            }
            lines.push_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut);
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
        }
        if (end == all.size()) break;
        start = end + 1;
    }
    const float lineHeight = font.LineHeight() * scale * (lineSpacing > 0 ? lineSpacing : 1.0f);
    const float blockHeight = font.Ascent() * scale - font.Descent() * scale +
                              lineHeight * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
    const int row = alignment / 3, column = alignment % 3;
    // The first baseline, from the top of the rectangle.
    float top = row == 0 ? size.y : row == 1 ? (size.y + blockHeight) * 0.5f : blockHeight;
    float baseline = top - font.Ascent() * scale;
    const float r = color.r, g = color.g, b = color.b, a = color.a;
    for (std::string_view line : lines) {
        const float width = font.Measure(line, fontSize);
        float pen = column == 0 ? 0 : column == 1 ? (size.x - width) * 0.5f : size.x - width;
        const Font::Glyph* previous = nullptr;
        for (size_t i = 0; i < line.size();) {
            const Font::Glyph* glyph = font.Find(NextCodepoint(line, i));
            if (!glyph) continue;
            if (previous) pen += font.Kerning(*previous, *glyph) * scale;
            previous = glyph;
            if (glyph->x1 > glyph->x0) {
                // Italic leans the glyph's top to the right of its baseline; bold draws it a second
                // time a twentieth of the size further on.
                const float slant = (style & 2) ? 0.2f : 0.0f;
                const float y0 = glyph->y0 * scale, y1 = glyph->y1 * scale;
                for (int pass = 0; pass < ((style & 1) ? 2 : 1); ++pass) {
                    const float x = pen + static_cast<float>(pass) * fontSize * 0.05f;
                    const Vector2 p0 = place(Vector2{x + glyph->x0 * scale + slant * y0, baseline + y0});
                    const Vector2 p1 = place(Vector2{x + glyph->x1 * scale + slant * y0, baseline + y0});
                    const Vector2 p2 = place(Vector2{x + glyph->x1 * scale + slant * y1, baseline + y1});
                    const Vector2 p3 = place(Vector2{x + glyph->x0 * scale + slant * y1, baseline + y1});
                    const FlatVertex v0{{p0.x, p0.y}, {glyph->u0, glyph->v0}, {r, g, b, a}, FlatKind::Glyph};
                    const FlatVertex v1{{p1.x, p1.y}, {glyph->u1, glyph->v0}, {r, g, b, a}, FlatKind::Glyph};
                    const FlatVertex v2{{p2.x, p2.y}, {glyph->u1, glyph->v1}, {r, g, b, a}, FlatKind::Glyph};
                    const FlatVertex v3{{p3.x, p3.y}, {glyph->u0, glyph->v1}, {r, g, b, a}, FlatKind::Glyph};
                    out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
                }
            }
            pen += glyph->advance * scale;
        }
        baseline -= lineHeight;
    }
}

}  // namespace Platform
