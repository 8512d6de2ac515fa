/*
 * Bakes the printable characters up to code 255 of a TrueType font into one distance-field atlas
 * and measures text with the result. Load works on local data and replaces the members only at the
 * end, so a failed load leaves an earlier font usable. Measuring decodes UTF-8 one character at a
 * time, finds its glyph and adds kerning and advance. Glyph sizes are stored in pixels at BakeSize
 * and scaled when used.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace Platform {

// The font info points into data, so the bytes must stay in place as long as it is used. Moving
// the owning pointer moves neither.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

Font::Font() = default;
Font::~Font() = default;

// Needs i within the text and leaves it after the character read. The bytes C3 A9 give 3, then 3 *
// 64 + 0x29 = 0xE9.
std::uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i++);
    if (first < 0x80) return first;
    int extra = first >= 0xF0 && first < 0xF8 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    std::uint32_t cp = first & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it and a broken sequence
        // does not swallow the character after it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

bool Font::Load(const std::string& path, std::string& error) {
    auto next = std::make_unique<Impl>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return false;
    }
    next->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (next->data.empty() || stbtt_GetFontOffsetForIndex(next->data.data(), 0) < 0 ||
        !stbtt_InitFont(&next->info, next->data.data(), stbtt_GetFontOffsetForIndex(next->data.data(), 0))) {
        error = "the font " + path + " is not a TrueType font";
        return false;
    }
    next->scale = stbtt_ScaleForPixelHeight(&next->info, BakeSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&next->info, &a, &d, &g);

    // Shelf packing: glyphs left to right in rows as tall as their tallest.
    constexpr int Width = 1024;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(Width) * 64, 0);
    int penX = 1, penY = 1, rowHeight = 0;
    std::unordered_map<std::uint32_t, Glyph> baked;
    std::vector<std::pair<std::uint32_t, int>> wanted;
    for (std::uint32_t cp = 32; cp < 256; ++cp) {
        if (cp >= 127 && cp < 160) continue;
        const int index = stbtt_FindGlyphIndex(&next->info, static_cast<int>(cp));
        // Index 0 means the font lacks the character, which is then left out so that Find falls
        // back to '?'. The question mark itself is kept regardless, so the fallback exists.
        if (index != 0 || cp == '?') wanted.emplace_back(cp, index);
    }
    struct Placed {
        Glyph glyph;
        int x, y, w, h;
    };
    std::vector<std::pair<std::uint32_t, Placed>> placed;
    for (const auto& [cp, index] : wanted) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline lies at the value 128, and the padding leaves room for the distances outside
        // it. Shapes without an outline return null.
        unsigned char* sdf = stbtt_GetGlyphSDF(&next->info, next->scale, index, Padding, 128, DistanceScale, &w,
                                               &h, &xoff, &yoff);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&next->info, index, &advance, &bearing);
        Glyph glyph;
        glyph.advance = static_cast<float>(advance) * next->scale;
        glyph.index = index;
        if (sdf) {
            // Keeps a pixel free between neighbours, so filtering does not mix them. At penX 1000,
            // a glyph 30 wide would need 1031 and starts a new row.
            if (penX + w + 1 > Width) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            const size_t needed = static_cast<size_t>(penY + h + 1) * Width;
            if (pixels.size() < needed) pixels.resize(std::max(needed, pixels.size() * 2), 0);
            for (int row = 0; row < h; ++row)
                std::copy(sdf + row * w, sdf + row * w + w, pixels.begin() + (penY + row) * Width + penX);
            stbtt_FreeSDF(sdf, nullptr);
            glyph.x0 = static_cast<float>(xoff);
            glyph.x1 = static_cast<float>(xoff + w);
            glyph.y0 = static_cast<float>(-(yoff + h));  // bitmap rows run down; the quad's y runs up
            glyph.y1 = static_cast<float>(-yoff);
            placed.push_back({cp, {glyph, penX, penY, w, h}});
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        } else {
            placed.push_back({cp, {glyph, 0, 0, 0, 0}});  // a space: advance only
        }
    }
    // A power of two high, as some drivers still like.
    int height = 64;
    while (height < penY + rowHeight + 1) height *= 2;
    pixels.resize(static_cast<size_t>(Width) * height, 0);
    // Vertical texture coordinates depend on the final height, so they can be worked out only
    // after all glyphs are placed.
    for (auto& [cp, p] : placed) {
        if (p.w > 0) {
            p.glyph.u0 = static_cast<float>(p.x) / Width;
            p.glyph.u1 = static_cast<float>(p.x + p.w) / Width;
            p.glyph.v0 = static_cast<float>(p.y + p.h) / static_cast<float>(height);  // bottom edge
            p.glyph.v1 = static_cast<float>(p.y) / static_cast<float>(height);        // top edge
        }
        baked[cp] = p.glyph;
    }
    // Nothing below can fail. The move comes first because the line metrics read the scale through
    // impl.
    impl = std::move(next);
    glyphs = std::move(baked);
    atlas = std::move(pixels);
    atlasWidth = Width;
    atlasHeight = height;
    ascent = static_cast<float>(a) * impl->scale;
    descent = static_cast<float>(d) * impl->scale;
    lineGap = static_cast<float>(g) * impl->scale;
    return true;
}

// Null only when not even '?' was baked, as before the first successful Load.
const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
    if (auto it = glyphs.find('?'); it != glyphs.end()) return &it->second;
    return nullptr;
}

// In pixels at BakeSize, like the advances. Both glyphs must come from this font, since their
// indices refer to its tables.
float Font::Kerning(const Glyph& a, const Glyph& b) const {
    if (!impl) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl->info, a.index, b.index)) * impl->scale;
}

float Font::Measure(std::string_view utf8, float pixelSize) const {
    float width = 0;
    const Glyph* previous = nullptr;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph* g = Find(NextCodepoint(utf8, i));
        if (!g) continue;
        if (previous) width += Kerning(*previous, *g);
        width += g->advance;
        previous = g;
    }
    // Summed at bake size and scaled once: a width of 100 at half of BakeSize gives 50.
    return width * pixelSize / BakeSize;
}

}  // namespace Platform
