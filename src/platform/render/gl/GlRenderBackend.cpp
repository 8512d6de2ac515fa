/*
 * Draws a RenderFrame with OpenGL, to the window or into an off-screen target that is read back as
 * a picture. Init builds two shader programs, a vertex array and buffer for each of the two vertex
 * layouts, and two distance-field textures. Draw and Capture pick the framebuffer and share
 * Render, which sends each view through Flat and Lit in a fixed order and the interface last. The
 * passes lean on GL state set by the steps before them, so their order matters. A current GL
 * context is needed throughout, destruction included.
 */
#include "platform/render/gl/GlRenderBackend.h"

// The browser's WebGL2 is OpenGL ES 3.0; the desktop's GL comes through libepoxy.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShapeAtlas.h"

namespace Platform {

// The version directive must come before anything else in a shader, so this text goes ahead of the
// body. The embedded dialect also needs a float precision, as its fragment shaders have no default
// one.
const char* ShaderHeader(bool embedded) {
    return embedded ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

namespace {

#if defined(__EMSCRIPTEN__)
constexpr bool EmbeddedGl = true;
#else
constexpr bool EmbeddedGl = false;
#endif

// Lit, flat-shaded triangles: each carries its face's normal, so facets read as facets. Water
// ripples by the frame's time and catches the light; glowing particles keep their own colour.
const char* const MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSurface;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out float vSurface;
void main() {
    vNormal = aNormal;
    vColor = aColor;
    vWorld = aPosition;
    vSurface = aSurface;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The surface arrives as a float, so it is tested halfway between the kinds: above 1.5 is Glow,
// above 0.5 Water. Ripples apply only to faces that point mostly up, so the sides of a body of
// water stay flat. The swell h lies within 1.9 of zero, and the second glint term starts at 1.45,
// near the crests. Under the frame's default light an upward face gets about 0.52 + 0.75 * 0.848 =
// 1.156 in red, so a base of 0.5 gives 0.578 and a base of 1 is cut to 1.
const char* const MeshFragmentSource = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in float vSurface;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform float uTime;
layout(location = 0) out vec4 fragColor;
void main() {
    if (vSurface > 1.5) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 base = vColor.rgb;
    float glint = 0.0;
    if (vSurface > 0.5 && n.y > 0.5) {
        // Three swells crossing at different speeds; their slopes tilt the normal.
        vec2 p = vWorld.xz;
        float t = uTime;
        vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.5, 0.87), d3 = vec2(0.2, -0.98);
        float a1 = dot(p, d1) * 1.1 + t * 1.4;
        float a2 = dot(p, d2) * 1.7 - t * 1.1;
        float a3 = dot(p, d3) * 2.9 + t * 2.3;
        float h = sin(a1) + 0.6 * sin(a2) + 0.3 * sin(a3);
        vec2 slope = d1 * cos(a1) * 1.1 + d2 * cos(a2) * 1.0 + d3 * cos(a3) * 0.9;
        n = normalize(vec3(-slope.x * 0.12, 1.0, -slope.y * 0.12));
        base *= 0.9 + 0.08 * h;
        vec3 toEye = normalize(uEye - vWorld);
        vec3 halfway = normalize(toEye - uLightDirection);
        glint = pow(max(dot(n, halfway), 0.0), 80.0) * 0.8 + smoothstep(1.45, 1.85, h) * 0.12;
    }
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    fragColor = vec4(min(base * (ambient + uLightColor * diffuse) + vec3(glint), vec3(1.0)), vColor.a);
}
)";

// Screen-space triangles: plain colour, or a colour cut by a distance field, the font's atlas or
// the shapes' one. Both are sampled outside any branch, so the derivatives stay defined.
const char* const FlatVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The outline is coded as 128 of 255, close to the 0.5 the cut is centred on. The soft edge
// follows how fast the field changes from pixel to pixel, so it stays about as wide on screen at
// any scale. The floor of 0.002 keeps the two ends of smoothstep apart where the field is
// constant. Plain vertices ignore the cut, whatever their uv reads.
const char* const FlatFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uAtlas;
uniform sampler2D uShapes;
layout(location = 0) out vec4 fragColor;
void main() {
    float glyph = texture(uAtlas, vUv).r;
    float shape = texture(uShapes, vUv).r;
    float d = vKind > 1.5 ? shape : glyph;
    float edge = max(fwidth(d) * 0.75, 0.002);
    float cut = smoothstep(0.5 - edge, 0.5 + edge, d);
    fragColor = vec4(vColor.rgb, vColor.a * (vKind > 0.5 ? cut : 1.0));
}
)";

// Returns 0 on failure, with the driver's log in error and the shader already deleted; on success
// the caller owns the shader and error is untouched.
GLuint Compile(GLenum kind, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    // GL joins the two strings in order; the null lengths passed below mean that each ends at its
    // terminator.
    const char* parts[2] = {ShaderHeader(EmbeddedGl), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so the message is a valid string even if the driver writes no log; a longer log
        // is cut to fit.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller owns, or 0 with error filled and nothing left allocated.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader did compile, so it has to be released here by hand.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: it lives until the program goes, so the link
    // result is not affected and no shader handles need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("the shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Writes into the vertex array bound at the time and ties the attribute to the buffer then bound
// to GL_ARRAY_BUFFER, so both must be bound first. The offset is in bytes from the start of that
// buffer, passed as a pointer because the GL signature asks for one.
void Attribute(GLuint index, GLint count, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Owns the GL objects it names; a handle of 0 means not made yet.
class GlRenderBackend final : public IRenderBackend {
public:
    // The glDelete calls ignore a name of 0, which is what objects Init did not reach still hold.
    ~GlRenderBackend() override {
        if (offscreen) glDeleteFramebuffers(1, &offscreen);
        if (colourBuffer) glDeleteRenderbuffers(1, &colourBuffer);
        if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteTextures(1, &atlas);
        glDeleteTextures(1, &shapes);
        glDeleteBuffers(1, &meshBuffer);
        glDeleteBuffers(1, &flatBuffer);
        glDeleteVertexArrays(1, &meshArray);
        glDeleteVertexArrays(1, &flatArray);
        glDeleteProgram(meshProgram);
        glDeleteProgram(flatProgram);
    }

    // Called once, before the first Draw or Capture. On failure it returns false with the reason
    // in error and leaves what it has made to the destructor.
    bool Init(const Font* font, std::string& error) {
#if !defined(__EMSCRIPTEN__)  // WebGL2 is asked for by version when the context is made
        // The version comes as ten times the major number plus the minor: 33 is 3.3, and a driver
        // at 21 is reported as 2.1.
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is needed, the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10);
            return false;
        }
#endif
        meshProgram = Link(MeshVertexSource, MeshFragmentSource, error);
        if (!meshProgram) return false;
        flatProgram = Link(FlatVertexSource, FlatFragmentSource, error);
        if (!flatProgram) return false;
        // Locations are fixed once a program is linked, so they are looked up once here instead of
        // in each frame.
        uViewProjection = glGetUniformLocation(meshProgram, "uViewProjection");
        uLightDirection = glGetUniformLocation(meshProgram, "uLightDirection");
        uLightColor = glGetUniformLocation(meshProgram, "uLightColor");
        uSkyAmbient = glGetUniformLocation(meshProgram, "uSkyAmbient");
        uGroundAmbient = glGetUniformLocation(meshProgram, "uGroundAmbient");
        uEye = glGetUniformLocation(meshProgram, "uEye");
        uTime = glGetUniformLocation(meshProgram, "uTime");
        uScreen = glGetUniformLocation(flatProgram, "uScreen");
        // glUniform calls act on the program in use, hence this call first. The sampler units are
        // kept by the program and must match the units Flat binds: 0 for the font's atlas, 1 for
        // the shapes.
        glUseProgram(flatProgram);
        glUniform1i(glGetUniformLocation(flatProgram, "uAtlas"), 0);
        glUniform1i(glGetUniformLocation(flatProgram, "uShapes"), 1);

        // Each vertex array remembers its layout and source buffer, so a draw only has to bind it.
        // The attribute numbers must agree with the layout locations in the shaders, and the
        // counts with the arrays in the vertex structs.
        glGenVertexArrays(1, &meshArray);
        glGenBuffers(1, &meshBuffer);
        glBindVertexArray(meshArray);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        Attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        Attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        Attribute(2, 4, sizeof(MeshVertex), offsetof(MeshVertex, color));
        Attribute(3, 1, sizeof(MeshVertex), offsetof(MeshVertex, surface));
        glGenVertexArrays(1, &flatArray);
        glGenBuffers(1, &flatBuffer);
        glBindVertexArray(flatArray);
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        Attribute(0, 2, sizeof(FlatVertex), offsetof(FlatVertex, position));
        Attribute(1, 2, sizeof(FlatVertex), offsetof(FlatVertex, uv));
        Attribute(2, 4, sizeof(FlatVertex), offsetof(FlatVertex, color));
        Attribute(3, 1, sizeof(FlatVertex), offsetof(FlatVertex, kind));
        glBindVertexArray(0);

        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        // Rows of one-byte texels are packed with no padding. GL expects rows to start at
        // multiples of 4 by default, which would skew an atlas whose width is not one.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (font && font->Loaded()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasWidth(), font->AtlasHeight(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, font->Atlas().data());
        } else {
            // A single texel of 0 reads as far outside any outline, so the texture is still valid
            // to sample and a glyph vertex drawn without a font comes out fully transparent.
            const unsigned char empty = 0;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
        }
        Smooth();
        const ShapeAtlas& shapeAtlas = ShapeAtlas::Get();
        glGenTextures(1, &shapes);
        glBindTexture(GL_TEXTURE_2D, shapes);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ShapeAtlas::Width, ShapeAtlas::Height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     shapeAtlas.Texels().data());
        Smooth();
        // GL holds an error until it is asked for, so one check here covers the calls above, and
        // would also pick up one raised earlier on the same context.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "the GL setup failed (error " + std::to_string(e) + ")";
            return false;
        }
        return true;
    }

    // Framebuffer 0 is the context's default one.
    void Draw(const RenderFrame& frame) override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Render(frame);
    }

    // Draws into a target of the frame's size, so the picture does not depend on the window. The
    // default framebuffer is bound again before the pixels are turned over, and a false return
    // always comes with error filled.
    bool Capture(const RenderFrame& frame, Picture& out, std::string& error) override {
        if (!Target(frame.width, frame.height, error)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
        Render(frame);
        out.width = frame.width;
        out.height = frame.height;
        // Widened before multiplying, so a large picture's byte count is not worked out in int.
        out.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Waits until the drawing is done, since the pixels go straight to memory.
        glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // GL's rows run from the bottom; a picture's from the top.
        const size_t row = static_cast<size_t>(frame.width) * 4;
        // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 change
        // places, then 1 and 3, and row 2 stays.
        for (int y = 0; y < frame.height / 2; ++y)
            std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                             out.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             out.rgba.begin() + static_cast<std::ptrdiff_t>((frame.height - 1 - y) * row));
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "reading the picture back failed (GL error " + std::to_string(e) + ")";
            return false;
        }
        return true;
    }

    // Counts the batches the last Render sent; empty lists and clears add nothing.
    int LastDrawCalls() const override { return drawCalls; }
    void Finish() override { glFinish(); }

private:
    // Acts on the texture bound at the moment. GL's default minifying filter reads mipmaps, and
    // only level 0 is uploaded, so without this the textures would be incomplete. Clamping stops
    // the linear filter from blending in the opposite edge.
    static void Smooth() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // The off-screen target at this size, made or remade.
    bool Target(int width, int height, std::string& error) {
        if (offscreen && width == targetWidth && height == targetHeight) return true;
        // The names are made once and kept; a change of size only gives the two renderbuffers new
        // storage.
        if (!offscreen) {
            glGenFramebuffers(1, &offscreen);
            glGenRenderbuffers(1, &colourBuffer);
            glGenRenderbuffers(1, &depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        // The stencil bits are needed as well as depth: the shadow pass counts in them.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            error = "no off-screen target of " + std::to_string(width) + " x " + std::to_string(height);
            return false;
        }
        targetWidth = width;
        targetHeight = height;
        return true;
    }

    // Draws one batch of flat triangles, three vertices each. Depth test and blending are left as
    // the caller set them, but the program in use is changed.
    void Flat(const std::vector<FlatVertex>& vertices, const RenderFrame& frame) {
        if (vertices.empty()) return;
        glUseProgram(flatProgram);
        // The shader maps pixels to GL's -1..1 range with this: at a width of 1080, x = 0 goes to
        // -1, 540 to 0 and 1080 to 1.
        glUniform2f(uScreen, static_cast<float>(frame.width), static_cast<float>(frame.height));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shapes);
        // Unit 0 is selected last, so it is the active one when Flat returns.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glBindVertexArray(flatArray);
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        // Gives the buffer a whole new store, so the driver need not wait for an earlier draw
        // still reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FlatVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls;
    }

    // Sets neither program nor uniforms: Render must have put the mesh program in use with the
    // view's values, and the blend, depth and stencil state decides which pass this is.
    void Lit(const std::vector<MeshVertex>& vertices) {
        if (vertices.empty()) return;
        glBindVertexArray(meshArray);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls;
    }

    // Draws the whole frame into the framebuffer bound by the caller. State that matters is set
    // here afresh, as the previous frame ends with different settings.
    void Render(const RenderFrame& frame) {
        drawCalls = 0;
        glViewport(0, 0, frame.width, frame.height);
        // Triangles show from both sides, so their winding does not matter.
        glDisable(GL_CULL_FACE);
        // glClear obeys the write masks: with depth writes off, the depth buffer would keep its
        // old contents.
        glDepthMask(GL_TRUE);
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1);
#if defined(__EMSCRIPTEN__)
        // The embedded API has only the float form of this call.
        glClearDepthf(1);
#else
        glClearDepth(1);
#endif
        glClearStencil(0);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Colour blends by alpha, but alpha itself is added with a factor of 1, so an opaque
        // target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors
        // would give 0.75. This shows in the alpha of a captured picture.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const ViewDraw& view : frame.views) {
            glDepthMask(GL_TRUE);
            // Each view starts with fresh depth and stencil, so neither the geometry nor the
            // shadow marks of an earlier view hold back this one. Colour is kept, which lets views
            // be drawn over each other.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // With the test off nothing is written to depth either, so the background cannot hide
            // the scene that follows.
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            Flat(view.background, frame);

            // Comes after the background because Flat switches programs, and the uniforms below go
            // to the program in use.
            glUseProgram(meshProgram);
            // Passed without transposing, so GL reads the sixteen floats column by column.
            glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, view.viewProjection.Data());
            glUniform3f(uLightDirection, frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
            glUniform3f(uLightColor, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
            glUniform3f(uSkyAmbient, frame.skyAmbient.r, frame.skyAmbient.g, frame.skyAmbient.b);
            glUniform3f(uGroundAmbient, frame.groundAmbient.r, frame.groundAmbient.g, frame.groundAmbient.b);
            glUniform3f(uEye, view.eye.x, view.eye.y, view.eye.z);
            // Wrapped, so the ripples keep their precision in a long session.
            glUniform1f(uTime, std::fmod(frame.time, 3600.0f));
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Opaque triangles replace what is behind them, whatever their alpha.
            glDisable(GL_BLEND);
            Lit(view.opaque);
            glEnable(GL_BLEND);
            // See-through triangles are still hidden by opaque ones but leave no depth, so one of
            // them cannot block another drawn later. What lies over what is then settled by the
            // order of the list.
            glDepthMask(GL_FALSE);
            // Each pixel is darkened once, by the first shadow over it: where two cars' shadows
            // (or a body's and its wheel's) overlap, the ground is no darker than under one.
            glEnable(GL_STENCIL_TEST);
            // A fragment passes only where the count is still 0 and raises it only if it is also
            // visible, so a second shadow on that pixel fails. At the default shadow alpha of 0.55
            // the ground keeps 45% of its colour; without the count, two overlapping shadows would
            // leave about 20%.
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls the shadows slightly towards the eye, so patches lying on the ground do not
            // flicker against it in the depth test.
            glPolygonOffset(-1, -1);
            Lit(view.shadows);
            glDisable(GL_POLYGON_OFFSET_FILL);
            // Must be off before the next batch, or see-through triangles would be missing
            // wherever a shadow was drawn.
            glDisable(GL_STENCIL_TEST);
            Lit(view.transparent);
            glDepthMask(GL_TRUE);
        }
        // The interface goes over the finished views in list order, so the depth they left must
        // not cut it.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        Flat(frame.interface, frame);
        glBindVertexArray(0);
    }

    // Handles start at 0 and uniform locations at -1, the value GL also gives for a uniform it
    // does not find and quietly ignores when set.
    GLuint meshProgram = 0, flatProgram = 0;
    GLint uViewProjection = -1, uLightDirection = -1, uLightColor = -1, uSkyAmbient = -1, uGroundAmbient = -1,
          uEye = -1, uTime = -1;
    GLint uScreen = -1;
    GLuint meshArray = 0, meshBuffer = 0, flatArray = 0, flatBuffer = 0, atlas = 0, shapes = 0;
    GLuint offscreen = 0, colourBuffer = 0, depthBuffer = 0;
    // The size the off-screen buffers were last made for, compared by Target to skip remaking
    // them.
    int targetWidth = 0, targetHeight = 0;
    int drawCalls = 0;
};

}  // namespace

// Returns null with the reason in error if setup fails. The font is used only during this call:
// its atlas is copied into a texture and no pointer to it is kept.
std::unique_ptr<IRenderBackend> CreateGlRenderBackend(const Font* font, std::string& error) {
    auto backend = std::make_unique<GlRenderBackend>();
    if (!backend->Init(font, error)) return nullptr;
    return backend;
}

}  // namespace Platform
