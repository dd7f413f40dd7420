// The OpenGL renderer: draws a px::DrawList with GLSL ES 1.00 shaders, one
// draw call per batch, so it gives the software renderer's pictures on the
// GPU. The same code runs on a GLES 2 context (desktop, browser) and, with
// the shader text adapted, on a GL 3.3 core context.
//
// A context must be current on the calling thread for every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "px/render.h"
#include "px/texture.h"

namespace px::gl {

enum class Flavor {
    Es2,     // OpenGL ES 2.0 (or WebGL 1): #version 100 shaders
    Core33,  // OpenGL 3.3 core: #version 330 shaders and a vertex array object
};

struct FrameStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t quads = 0;
    std::uint32_t textureUploads = 0;
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the buffers. False with a message when
    // the context cannot run them.
    bool init(Flavor flavor, std::string& error);
    bool ready() const { return plain_.name != 0; }
    Flavor flavor() const { return flavor_; }

    // Clears the bound framebuffer to `clear` and draws the list into it.
    void render(const DrawList& list, const Viewport& viewport, Color4B clear);
    // The off-screen target of renderToImage: with an alpha channel, or
    // without one, like a canvas made without alpha (a browser draws into
    // that through pipelines of its own: it masks the alpha it emulates).
    enum class Target { Rgba, Rgb };
    // Draws into an off-screen target of the viewport's size and reads it
    // back (row 0 at the top; an Rgb target reads as opaque), leaving the
    // default framebuffer bound.
    bool renderToImage(const DrawList& list, const Viewport& viewport, Color4B clear, Image& out,
                       Target target = Target::Rgba);
    // renderToImage in two halves, for a caller with other work meanwhile:
    // the GPU draws while it runs, so the read waits only for what is left.
    struct Offscreen {
        unsigned colour = 0;
        unsigned framebuffer = 0;
        int width = 0;
        int height = 0;
    };
    // Draws into a new off-screen target and sends the drawing on its way
    // (false, with nothing kept, when the target cannot be made).
    bool renderOffscreen(const DrawList& list, const Viewport& viewport, Color4B clear, Target target,
                         Offscreen& out);
    // Reads the target back and frees it.
    void readOffscreen(Offscreen& target, Image& out);
    // Reads the bound framebuffer's pixels back, row 0 at the top.
    void readPixels(int width, int height, Image& out) const;

    // Uploads a texture now, as its first draw would, so that draw costs
    // nothing (a picture decoded ahead, during a light frame): it is also
    // drawn once, unseen, since some GLs (ANGLE, in the browsers) only stage
    // an upload and copy it into the texture at the first draw that reads it.
    void preload(const Texture& texture);

    const FrameStats& lastFrame() const { return last_; }
    std::size_t residentTextures() const;

    // Frees every GPU object (before the context goes away).
    void shutdown();

private:
    struct Slot {
        std::uint32_t textureId = 0;  // Texture::id() of the texture uploaded here; 0 = free
        std::uint32_t revision = 0;   // Texture::revision() of the pixels uploaded
        // The texture while it lives; a slot whose texture is gone is freed
        // at the next eviction pass (untracked: a texture not owned by a shared_ptr).
        std::weak_ptr<const Texture> owner;
        bool tracked = false;
        unsigned glName = 0;
        std::uint64_t lastUsed = 0;  // frame number
    };
    // A linked shader program and where its uniforms are.
    struct Program {
        unsigned name = 0;
        int scale = -1;
        int offset = -1;
        int sampler = -1;
        int outline = -1;  // two-tone program only
    };
    bool link(const char* fragmentBody, Program& out, std::string& error) const;
    unsigned textureFor(const Texture* texture);
    unsigned upload(const Image& image) const;
    void evictUnused();
    void drawBatches(const DrawList& list, const Viewport& viewport);
    void drawUnseen(const Texture& texture);

    Flavor flavor_ = Flavor::Es2;
    Program plain_;    // texel times vertex colour
    Program twoTone_;  // a two-tone glyph page composed first (Texture::setTwoTone)
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned vertexArray_ = 0;  // core profile only
    unsigned whiteTexture_ = 0;
    std::size_t indexQuads_ = 0;      // quads the index buffer covers
    std::size_t vertexCapacity_ = 0;  // vertices the vertex buffer holds
    std::vector<std::uint16_t> indexScratch_;
    // A one-pixel target of the renderer's own for preload's unseen draw.
    unsigned unseenColour_ = 0;
    unsigned unseenFramebuffer_ = 0;
    DrawList unseenList_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> freeSlots_;
    std::uint64_t frame_ = 0;
    FrameStats last_;
};

}  // namespace px::gl
