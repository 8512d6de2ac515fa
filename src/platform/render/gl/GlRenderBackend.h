#pragma once
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace Platform {

class Font;

// The OpenGL 3.3 core backend (shaders in the subset GLSL ES 3.00 shares, so a phone build only
// swaps their first line). Needs a current GL context, which the window makes. The font's atlas
// is uploaded once; none means frames carry no text. None (with `error`) when the context cannot
// run it.
std::unique_ptr<IRenderBackend> CreateGlRenderBackend(const Font* font, std::string& error);

// The first line of every shader: desktop GLSL 3.30, or GLSL ES 3.00 with its default precision.
const char* ShaderHeader(bool embedded);

}  // namespace Platform
