/*
 * Reads single pixels of an RGBA picture and writes the whole of it as a PNG, reporting failure as
 * text and success as an empty string.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/render/RenderBackend.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace Platform {

std::uint32_t Picture::At(int x, int y) const {
    // Outside the picture reads as opaque black.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0x000000FFu;
    // Four bytes per pixel, rows end to end: in a picture 10 wide, (3, 2) starts at byte 92.
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string WritePng(const Picture& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
        return "no picture to write to " + path;
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4))
        return "cannot write the picture to " + path + ": " + std::strerror(errno);
    return {};
}

}  // namespace Platform
