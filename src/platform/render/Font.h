#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

// A TrueType font baked once into a signed-distance atlas, so one small texture draws it sharp at
// any size. Covers printable ASCII and Latin-1; other characters draw as '?'. Metrics are in atlas
// pixels (the size the atlas was baked at), y up from the baseline; scale by size / BakeSize.
class Font {
public:
    static constexpr float BakeSize = 40;  // pixel height the atlas holds
    static constexpr int Padding = 5;      // distance-field pixels around each glyph
    // What a texel of the atlas means: 128 is the outline, each unit outwards or inwards is
    // 1 / DistanceScale of an atlas pixel.
    static constexpr float DistanceScale = 128.0f / Padding;

    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the quad around the pen position, atlas pixels
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // its texture coordinates (v = 0 at the atlas's top row)
        float advance = 0;
        int index = 0;  // the font's glyph index, for kerning
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and bakes the font file; false (with `error`) when it cannot be read or is no font.
    bool Load(const std::string& path, std::string& error);
    bool Loaded() const { return !glyphs.empty(); }

    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    // One byte per texel, rows from the top.
    const std::vector<std::uint8_t>& Atlas() const { return atlas; }

    float Ascent() const { return ascent; }
    float Descent() const { return descent; }  // negative: below the baseline
    float LineHeight() const { return ascent - descent + lineGap; }
    // The glyph of a code point, '?' for one the atlas lacks; none before Load.
    const Glyph* Find(std::uint32_t codepoint) const;
    // Extra advance between two glyphs, atlas pixels.
    float Kerning(const Glyph& a, const Glyph& b) const;
    // Width of one line of UTF-8 text at `pixelSize`.
    float Measure(std::string_view utf8, float pixelSize) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
    std::vector<std::uint8_t> atlas;
    int atlasWidth = 0, atlasHeight = 0;
    float ascent = 0, descent = 0, lineGap = 0;
};

// Reads one code point from UTF-8 at `i` and moves past it; a broken sequence reads as U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace Platform
