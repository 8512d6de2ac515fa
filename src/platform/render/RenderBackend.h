#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct RenderFrame;

// An RGBA picture, 8 bits a channel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y), y counted from the top; black outside the picture.
    std::uint32_t At(int x, int y) const;
};

// Draws frames on a graphics device. The engine builds the frames (RenderFrame); a backend only
// turns them into pixels, so the game never meets the device's API.
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    // Into the window, whose drawable is frame.width x frame.height pixels.
    virtual void Draw(const RenderFrame& frame) = 0;
    // Off screen at the frame's size, read back. False (with `error`) when the device cannot.
    virtual bool Capture(const RenderFrame& frame, Picture& out, std::string& error) = 0;
    // Waits until the device has finished everything it was given (for timing a frame).
    virtual void Finish() = 0;
    // Draw calls the last frame took.
    virtual int LastDrawCalls() const = 0;
};

// Writes the picture as a PNG file; empty when written, else why not.
std::string WritePng(const Picture& picture, const std::string& path);

}  // namespace Platform
