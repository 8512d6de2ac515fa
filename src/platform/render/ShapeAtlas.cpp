/*
 * Paints the interface's shapes into one single-channel distance-field picture and finds a shape's
 * cell by its texture name. The constructor gives each shape a distance function, positive inside,
 * and samples it at the centre of each texel of its cell. Get builds the one shared atlas on first
 * use, and it is only read after that.
 */
#include "platform/render/ShapeAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Platform {

namespace {

struct P {
    float x, y;
};

float SegmentDistance(P p, P a, P b) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    // The clamp keeps the nearest point on the segment instead of its endless line; a and b must
    // differ, or the division has no meaning.
    const float t = std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby), 0.0f, 1.0f);
    const float dx = p.x - a.x - abx * t, dy = p.y - a.y - aby * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to a closed polygon, positive inside.
float PolygonDistance(P p, const std::vector<P>& poly) {
    float d = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last corner, which closes the outline.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, poly[j], poly[i]));
        // Even-odd rule: an edge counts when its ends lie on different sides of p's height, so a
        // level edge is skipped and the division below is never by zero.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside ? d : -d;
}

}  // namespace

ShapeAtlas::ShapeAtlas() : texels(static_cast<size_t>(Width) * Height, 0) {
    // Each shape fills its cell but for the spread, so its outline's falloff is not cut.
    const auto paint = [&](std::string_view name, int x0, int y0, int w, int h, const std::function<float(P)>& inside) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cell coordinates with y up, in atlas pixels from the cell's centre.
                const P p{x + 0.5f - w * 0.5f, h * 0.5f - (y + 0.5f)};
                const float d = inside(p);
                // With a spread of 8 a pixel is worth 15.875 steps: the outline codes as 128, 8
                // pixels inside as 255 and 8 outside as 1.
                const float coded = 128.0f + d * (127.0f / Spread);
                texels[static_cast<size_t>(y0 + y) * Width + x0 + x] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(coded), 0L, 255L));
            }
        const float W = Width, H = Height;
        cells.push_back({name, {x0 / W, y0 / H, (x0 + w) / W, (y0 + h) / H}});
    };
    // 64 - 8 = 56.
    const float r = 64 - Spread;  // the radius that leaves the spread inside a 128 cell
    paint("disc", 0, 0, 128, 128, [r](P p) { return r - std::hypot(p.x, p.y); });
    // Half the band is 5.6, centred on radius 50.4, so it runs from 44.8 to 56.
    paint("ring", 128, 0, 128, 128, [r](P p) {
        const float half = r * 0.1f;
        return half - std::fabs(std::hypot(p.x, p.y) - (r - half));
    });
    // The corner radius is 19.6. At (56, 0) qx is 19.6 and qy negative, which gives 0, the
    // outline; the centre gives 56.
    paint("rounded", 256, 0, 128, 128, [r](P p) {
        const float corner = r * 0.35f;
        const float qx = std::fabs(p.x) - (r - corner), qy = std::fabs(p.y) - (r - corner);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return corner - (outside + std::min(std::max(qx, qy), 0.0f));
    });
    // A cell three times as tall as wide: the steering pointer is drawn 48 x 150.
    const float hw = 32 - Spread, hh = 96 - Spread;
    // With hw 24 and hh 88 the stem is 9.12 to each side, the head starts at y = 22 and the tip is
    // at 88.
    const std::vector<P> arrow{{-hw * 0.38f, -hh}, {hw * 0.38f, -hh}, {hw * 0.38f, hh * 0.25f}, {hw, hh * 0.25f},
                               {0, hh},          {-hw, hh * 0.25f}, {-hw * 0.38f, hh * 0.25f}};
    paint("arrow", 384, 0, 64, 192, [&](P p) { return PolygonDistance(p, arrow); });
    const std::vector<P> chevron{{-hw, -hw * 0.4f}, {0, hw * 0.6f}, {hw, -hw * 0.4f}, {hw * 0.55f, -hw * 0.75f},
                                 {0, hw * 0.05f},   {-hw * 0.55f, -hw * 0.75f}};
    paint("chevron", 448, 0, 64, 64, [&](P p) { return PolygonDistance(p, chevron); });
}

const ShapeAtlas& ShapeAtlas::Get() {
    static const ShapeAtlas atlas;
    return atlas;
}

const ShapeAtlas::Cell* ShapeAtlas::Find(std::string_view texture) const {
    constexpr std::string_view prefix = "shape:";
    // A texture shorter than the prefix yields a shorter piece and simply fails the comparison.
    if (texture.substr(0, prefix.size()) != prefix) return nullptr;
    texture.remove_prefix(prefix.size());
    for (const Named& n : cells)
        if (n.name == texture) return &n.cell;
    return nullptr;
}

}  // namespace Platform
