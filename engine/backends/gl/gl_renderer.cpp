// The OpenGL renderer (see gl_renderer.h).
//
// Blending matches the software renderer's formulas for straight alpha:
//   Alpha:    rgb = src * a + dst * (1 - a),  alpha = a + dst_a * (1 - a)
//   Additive: rgb = dst + src * a,            alpha = dst_a + a
// Textures are sampled with linear filtering and clamp-to-edge, which is what
// the software renderer imitates, and a solid-colour batch samples a 1x1
// white texture so one shader serves every batch but two-tone glyph pages:
// those hold fill and outline coverage (two bytes a pixel) and a second
// shader composes them with the software renderer's composeTwoTone rule.
#include "gl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace px::gl {

namespace {

// A quad's four vertices make two triangles: bl-br-tr and bl-tr-tl, the
// same split the software renderer uses, so shared diagonals agree.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// 16-bit indices reach 65536 vertices: longer batches are drawn in parts.
constexpr std::size_t kMaxQuadsPerDraw = 65536 / 4;
// A texture not drawn for this many frames is freed on the GPU; it is
// uploaded again if it shows up later. A texture that no longer exists is
// freed at the next pass (once a second): a screen's pictures leave the GPU
// (and llvmpipe's copy in process memory) soon after the screen drops them.
constexpr std::uint64_t kEvictAfterFrames = 600;

// Shader bodies in GLSL ES 1.00; the core profile gets a prelude that maps
// the old keywords onto GLSL 3.30.
constexpr const char* kVertexBody = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    v_texCoord = a_texCoord;
    v_color = a_color;
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Grey is the fill's coverage, alpha the outline's: the white fill over the
// outline colour, then the tint. (The core profile's two-channel texture is
// swizzled to read the same as ES 2's luminance-alpha one.)
constexpr const char* kTwoToneFragmentBody = R"(
uniform sampler2D u_texture;
uniform vec3 u_outline;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 coverage = texture2D(u_texture, v_texCoord);
    float fill = coverage.r;
    float alpha = fill + coverage.a * (1.0 - fill);
    vec3 colour = mix(u_outline, vec3(1.0), fill / max(alpha, 1.0 / 4096.0));
    gl_FragColor = vec4(colour, alpha) * v_color;
}
)";

constexpr const char* kEsVertexPrelude = "#version 100\n";
constexpr const char* kEsFragmentPrelude = "#version 100\nprecision mediump float;\n";
constexpr const char* kCoreVertexPrelude = "#version 330 core\n#define attribute in\n#define varying out\n";
constexpr const char* kCoreFragmentPrelude =
    "#version 330 core\n#define varying in\n#define texture2D texture\n#define gl_FragColor fragColor\n"
    "out vec4 fragColor;\n";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

GLuint compile(GLenum type, const char* prelude, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* parts[2] = {prelude, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

void setBlend(BlendMode mode) {
    if (mode == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void bindVertexLayout(std::size_t firstVertex) {
    const auto base = static_cast<std::uintptr_t>(firstVertex * sizeof(Vertex));
    // GL takes a buffer offset as a pointer.
    const auto at = [base](std::size_t offset) {
        return reinterpret_cast<const void*>(base + offset);  // NOLINT(performance-no-int-to-ptr)
    };
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
}

}  // namespace

Renderer::~Renderer() {
    shutdown();
}

bool Renderer::link(const char* fragmentBody, Program& out, std::string& error) const {
    const bool core = flavor_ == Flavor::Core33;
    const GLuint vs =
        compile(GL_VERTEX_SHADER, core ? kCoreVertexPrelude : kEsVertexPrelude, kVertexBody, error);
    if (!vs) return false;
    const GLuint fs =
        compile(GL_FRAGMENT_SHADER, core ? kCoreFragmentPrelude : kEsFragmentPrelude, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    out.name = program;
    out.scale = glGetUniformLocation(program, "u_scale");
    out.offset = glGetUniformLocation(program, "u_offset");
    out.sampler = glGetUniformLocation(program, "u_texture");
    out.outline = glGetUniformLocation(program, "u_outline");
    return true;
}

bool Renderer::init(Flavor flavor, std::string& error) {
    shutdown();
    flavor_ = flavor;
    const bool core = flavor == Flavor::Core33;
    if (!link(kFragmentBody, plain_, error)) return false;
    if (!link(kTwoToneFragmentBody, twoTone_, error)) {
        glDeleteProgram(plain_.name);
        plain_ = Program{};
        return false;
    }

    if (core) {
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    Image pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.rgba.assign(white, white + 4);
    whiteTexture_ = upload(pixel);
    if (const GLenum failure = glGetError(); failure != GL_NO_ERROR) {
        error = "GL error " + std::to_string(failure) + " during set-up";
        shutdown();
        return false;
    }
    return true;
}

void Renderer::shutdown() {
    if (plain_.name == 0) return;
    for (const Slot& slot : slots_) {
        if (slot.glName) glDeleteTextures(1, &slot.glName);
    }
    slots_.clear();
    freeSlots_.clear();
    glDeleteTextures(1, &whiteTexture_);
    if (unseenFramebuffer_) glDeleteFramebuffers(1, &unseenFramebuffer_);
    if (unseenColour_) glDeleteTextures(1, &unseenColour_);
    unseenFramebuffer_ = unseenColour_ = 0;
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(plain_.name);
    glDeleteProgram(twoTone_.name);
    plain_ = twoTone_ = Program{};
    vertexBuffer_ = indexBuffer_ = vertexArray_ = whiteTexture_ = 0;
    indexQuads_ = vertexCapacity_ = 0;
}

std::size_t Renderer::residentTextures() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.textureId != 0; }));
}

unsigned Renderer::upload(const Image& image) const {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the image goes first, so v = 0 is the picture's top as the
    // draw list expects.
    if (image.format != PixelFormat::GreyAlpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
    } else if (flavor_ == Flavor::Core33) {
        // No luminance-alpha in the core profile: two channels, read as ES 2 reads luminance-alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_GREEN);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, image.width, image.height, 0, GL_RG, GL_UNSIGNED_BYTE,
                     image.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image.width, image.height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
    }
    return name;
}

// The texture's GPU copy, uploaded on first use. Texture::gpuHandle holds
// the slot index + 1; the slot remembers which texture it holds, so a
// handle left on a texture after its slot was freed is simply re-uploaded.
unsigned Renderer::textureFor(const Texture* texture) {
    if (!texture) return whiteTexture_;
    const std::uintptr_t handle = texture->gpuHandle;
    if (handle != 0 && handle <= slots_.size()) {
        Slot& slot = slots_[handle - 1];
        if (slot.textureId == texture->id()) {
            slot.lastUsed = frame_;
            if (slot.revision != texture->revision()) {
                // Drawn into since (a font atlas with new glyphs): same texture, new pixels.
                glDeleteTextures(1, &slot.glName);
                slot.glName = upload(texture->image());
                slot.revision = texture->revision();
                ++last_.textureUploads;
            }
            return slot.glName;
        }
    }
    std::size_t index = slots_.size();
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.textureId = texture->id();
    slot.revision = texture->revision();
    slot.owner = texture->weak_from_this();
    slot.tracked = !slot.owner.expired();
    slot.glName = upload(texture->image());
    // The GPU copy is the one drawn from now on; a picture read from a file
    // is decoded again should its slot be evicted, so the pixels go.
    texture->releaseImage();
    slot.lastUsed = frame_;
    texture->gpuHandle = index + 1;
    ++last_.textureUploads;
    return slot.glName;
}

void Renderer::preload(const Texture& texture) {
    if (plain_.name == 0) return;
    textureFor(&texture);
    drawUnseen(texture);
}

// One invisible quad of the texture into a pixel no one sees, leaving the
// default framebuffer bound and the frame's figures as they were.
void Renderer::drawUnseen(const Texture& texture) {
    if (unseenFramebuffer_ == 0) {
        glGenTextures(1, &unseenColour_);
        glBindTexture(GL_TEXTURE_2D, unseenColour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &unseenFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, unseenFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, unseenColour_, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, unseenFramebuffer_);
    }
    Viewport pixel;
    pixel.pixelWidth = pixel.pixelHeight = 1;
    const Vertex quad[4] = {{0, 0, 0, 1, {255, 255, 255, 0}},
                            {1, 0, 1, 1, {255, 255, 255, 0}},
                            {1, 1, 1, 0, {255, 255, 255, 0}},
                            {0, 1, 0, 0, {255, 255, 255, 0}}};
    unseenList_.clear();
    unseenList_.addQuad(&texture, BlendMode::Alpha, quad);
    const FrameStats figures = last_;
    glViewport(0, 0, 1, 1);
    drawBatches(unseenList_, pixel);
    last_ = figures;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::evictUnused() {
    // Once a second is often enough; textures die rarely.
    if (frame_ % 60 != 0) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.textureId == 0) continue;
        const bool gone = slot.tracked && slot.owner.expired();
        if (!gone && frame_ - slot.lastUsed < kEvictAfterFrames) continue;
        glDeleteTextures(1, &slot.glName);
        slot = Slot{};
        freeSlots_.push_back(i);
    }
}

void Renderer::render(const DrawList& list, const Viewport& viewport, Color4B clear) {
    last_ = FrameStats{};
    ++frame_;
    glViewport(0, 0, viewport.pixelWidth, viewport.pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (plain_.name != 0 && viewport.pixelWidth > 0 && viewport.pixelHeight > 0) drawBatches(list, viewport);
    evictUnused();
}

void Renderer::drawBatches(const DrawList& list, const Viewport& viewport) {
    const std::vector<Vertex>& vertices = list.vertices();
    if (vertices.empty() || list.batches().empty()) return;

    if (vertexArray_) glBindVertexArray(vertexArray_);
    // Design point p lands on pixel (p - origin) * scale; clip space spans the viewport.
    const float sx = 2.f * viewport.scale / static_cast<float>(viewport.pixelWidth);
    const float sy = 2.f * viewport.scale / static_cast<float>(viewport.pixelHeight);
    for (const Program* program : {&twoTone_, &plain_}) {
        glUseProgram(program->name);
        glUniform2f(program->scale, sx, sy);
        glUniform2f(program->offset, -viewport.visibleOrigin.x * sx - 1.f,
                    -viewport.visibleOrigin.y * sy - 1.f);
        glUniform1i(program->sampler, 0);
    }
    const Program* current = &plain_;
    Color3B outline{0, 0, 0};
    bool outlineSet = false;
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    if (vertices.size() > vertexCapacity_) {
        vertexCapacity_ = std::max(vertices.size(), vertexCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(Vertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());

    // One index pattern serves every batch: each draw starts its vertex
    // attributes at the batch's first quad (ES 2 has no base-vertex draws).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    std::size_t longest = 0;
    for (const DrawBatch& batch : list.batches()) longest = std::max<std::size_t>(longest, batch.quadCount);
    longest = std::min(longest, kMaxQuadsPerDraw);
    if (longest > indexQuads_) {
        indexQuads_ = std::max(longest, std::min(kMaxQuadsPerDraw, indexQuads_ * 2));
        indexScratch_.resize(indexQuads_ * 6);
        for (std::size_t q = 0; q < indexQuads_; ++q) {
            for (std::size_t k = 0; k < 6; ++k) {
                indexScratch_[q * 6 + k] = static_cast<std::uint16_t>(q * 4 + kQuadIndices[k]);
            }
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint16_t)),
                     indexScratch_.data(), GL_STATIC_DRAW);
    }

    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glEnable(GL_BLEND);

    const std::size_t totalQuads = vertices.size() / 4;
    for (const DrawBatch& batch : list.batches()) {
        if (batch.texture && (batch.texture->width() <= 0 || batch.texture->height() <= 0)) continue;
        const std::size_t first = batch.firstQuad;
        if (first >= totalQuads) continue;
        const std::size_t count = std::min<std::size_t>(batch.quadCount, totalQuads - first);
        // Uploading first: a page that fails to decode is a placeholder by then.
        const unsigned textureName = textureFor(batch.texture);
        const bool twoTone = batch.texture && batch.texture->isTwoTone();
        const Program* wanted = twoTone ? &twoTone_ : &plain_;
        if (wanted != current) {
            glUseProgram(wanted->name);
            current = wanted;
        }
        if (twoTone && (!outlineSet || !(batch.texture->outlineColour() == outline))) {
            outline = batch.texture->outlineColour();
            outlineSet = true;
            glUniform3f(twoTone_.outline, outline.r / 255.f, outline.g / 255.f, outline.b / 255.f);
        }
        glBindTexture(GL_TEXTURE_2D, textureName);
        setBlend(batch.blend);
        for (std::size_t done = 0; done < count; done += kMaxQuadsPerDraw) {
            const std::size_t part = std::min(kMaxQuadsPerDraw, count - done);
            bindVertexLayout((first + done) * 4);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part * 6), GL_UNSIGNED_SHORT, nullptr);
            ++last_.drawCalls;
            last_.quads += static_cast<std::uint32_t>(part);
        }
    }
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kTexCoord);
    glDisableVertexAttribArray(kColor);
}

void Renderer::readPixels(int width, int height, Image& out) const {
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.format = PixelFormat::Rgba8;
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(out.height));
    if (out.rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL reads the bottom row first; images keep row 0 at the top.
    std::vector<std::uint8_t> row(rowBytes);
    for (int top = 0, bottom = out.height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = out.rgba.data() + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = out.rgba.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

bool Renderer::renderToImage(const DrawList& list, const Viewport& viewport, Color4B clear, Image& out,
                             Target target) {
    Offscreen offscreen;
    if (!renderOffscreen(list, viewport, clear, target, offscreen)) return false;
    readOffscreen(offscreen, out);
    return true;
}

bool Renderer::renderOffscreen(const DrawList& list, const Viewport& viewport, Color4B clear, Target target,
                               Offscreen& out) {
    if (plain_.name == 0 || viewport.pixelWidth <= 0 || viewport.pixelHeight <= 0) return false;
    GLuint colour = 0, framebuffer = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLenum format = target == Target::Rgb ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), viewport.pixelWidth, viewport.pixelHeight, 0,
                 format, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) render(list, viewport, clear);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        return false;
    }
    glFlush();
    out = Offscreen{colour, framebuffer, viewport.pixelWidth, viewport.pixelHeight};
    return true;
}

void Renderer::readOffscreen(Offscreen& target, Image& out) {
    if (target.framebuffer == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    readPixels(target.width, target.height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.colour);
    target = Offscreen{};
}

}  // namespace px::gl
