// What the scene looks like as data: a list of textured, coloured quads in
// design space, batched by texture. Every renderer (software, OpenGL, WebGL)
// draws the same DrawList, so they agree by construction.
#pragma once

#include <cstdint>
#include <vector>

#include "px/types.h"

namespace px {

class Texture;
struct Image;

enum class BlendMode : std::uint8_t {
    Alpha,     // src * a + dst * (1 - a), straight alpha
    Additive,  // src * a + dst
};

struct Vertex {
    float x, y;     // design space, y up
    float u, v;     // texture coordinates 0..1, v down (row 0 at the top of the image)
    Color4B color;  // tint and opacity (multiplied with the texel)
};

// A run of quads sharing texture and blend mode. Vertices of quad q are
// vertices[4q .. 4q+3] in the order bottom-left, bottom-right, top-right, top-left.
struct DrawBatch {
    const Texture* texture = nullptr;  // nullptr draws a solid colour
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

class DrawList {
public:
    void clear();  // keeps capacity: steady-state frames do not allocate
    // Append a quad; merges into the last batch when texture and blend match.
    void addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t quadCount() const { return vertices_.size() / 4; }

private:
    std::vector<Vertex> vertices_;
    std::vector<DrawBatch> batches_;
};

// Where the design-space canvas lands on the target image.
struct Viewport {
    int pixelWidth = 640;
    int pixelHeight = 1136;
    Vec2 visibleOrigin;  // design point at the bottom-left pixel
    float scale = 1.f;   // pixels per design unit
};

// Deterministic CPU rasteriser: the reference the GPU renderers are compared to.
class SoftwareRenderer {
public:
    // Clears `target` to `clear` at the viewport size and draws the list into it.
    void render(const DrawList& list, const Viewport& viewport, Color4B clear, Image& target) const;
};

}  // namespace px
