#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform {

// The interface's pictures, drawn in code into one small signed-distance atlas (the same coding as
// the font's: 128 is the outline, larger is inside), so a sprite stays sharp at any size and the
// whole interface still goes in one draw call. A sprite names one as its texture, "shape:ring".
//
//   disc      a filled circle
//   ring      a circle's outline, a tenth of its diameter thick
//   arrow     a pointer standing up its cell: a stem and a head at the top (the cell is 1:3)
//   chevron   a head without the stem
//   rounded   a square with rounded corners
class ShapeAtlas {
public:
    static constexpr int Width = 512;
    static constexpr int Height = 256;
    // Atlas pixels from the outline to the farthest distance the texels code.
    static constexpr float Spread = 8;

    struct Cell {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v = 0 at the top row, as the font's
    };

    // Built on first use, shared by the whole process; it is the same picture every time.
    static const ShapeAtlas& Get();

    // The cell of "shape:NAME"; none for another texture or an unknown name.
    const Cell* Find(std::string_view texture) const;
    // One byte per texel, rows from the top.
    const std::vector<std::uint8_t>& Texels() const { return texels; }

private:
    ShapeAtlas();
    struct Named {
        std::string_view name;
        Cell cell;
    };
    std::vector<Named> cells;
    std::vector<std::uint8_t> texels;
};

}  // namespace Platform
