// The draw list and the software renderer.
//
// The rasteriser splits every quad into two triangles and fills them with
// exact integer edge functions on a 1/256-pixel grid and the top-left fill
// rule: two triangles sharing an edge never both cover a pixel and never
// leave a gap, so alpha never doubles along a quad's diagonal and the output
// is the same on every machine. Texels are sampled bilinearly at pixel
// centres with clamp-to-edge, as GPU backends do with linear filtering.
#include "px/render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "px/texture.h"

namespace px {

void DrawList::clear() {
    vertices_.clear();
    batches_.clear();
}

void DrawList::addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]) {
    const auto quadIndex = static_cast<std::uint32_t>(vertices_.size() / 4);
    vertices_.insert(vertices_.end(), quad, quad + 4);
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().blend == blend) {
        ++batches_.back().quadCount;
        return;
    }
    batches_.push_back(DrawBatch{texture, blend, quadIndex, 1});
}

namespace {

constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixel = std::int64_t{1} << kSubpixelBits;
constexpr std::int64_t kHalfSubpixel = kSubpixel / 2;
// Keeps edge-function products well inside 64 bits for absurdly large quads.
constexpr double kCoordinateLimit = double{1 << 19};

struct RasterVertex {
    std::int64_t x, y;  // subpixels, row 0 at the top
    float u, v;
    float r, g, b, a;
};

std::int64_t edge(const RasterVertex& a, const RasterVertex& b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// With a positively oriented triangle (y down), pixels exactly on a top or
// left edge belong to it; on other edges they belong to the neighbour.
bool isTopLeft(const RasterVertex& a, const RasterVertex& b) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

std::uint8_t toByte(float value) {
    const float clamped = std::clamp(value, 0.f, 255.f);
    return static_cast<std::uint8_t>(std::lround(clamped));
}

int mul255(int a, int b) {
    return (a * b + 127) / 255;
}

Color4B sampleBilinear(const Image& image, float u, float v) {
    const float fx = u * static_cast<float>(image.width) - 0.5f;
    const float fy = v * static_cast<float>(image.height) - 0.5f;
    const float floorX = std::floor(fx);
    const float floorY = std::floor(fy);
    const float tx = fx - floorX;
    const float ty = fy - floorY;
    const int maxX = image.width - 1;
    const int maxY = image.height - 1;
    const int x0 = std::clamp(static_cast<int>(floorX), 0, maxX);
    const int y0 = std::clamp(static_cast<int>(floorY), 0, maxY);
    const int x1 = std::clamp(static_cast<int>(floorX) + 1, 0, maxX);
    const int y1 = std::clamp(static_cast<int>(floorY) + 1, 0, maxY);
    const auto texel = [&image](int x, int y) {
        return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)) *
                           4];
    };
    const std::uint8_t* p00 = texel(x0, y0);
    const std::uint8_t* p10 = texel(x1, y0);
    const std::uint8_t* p01 = texel(x0, y1);
    const std::uint8_t* p11 = texel(x1, y1);
    std::uint8_t out[4];
    for (int c = 0; c < 4; ++c) {
        const float top = static_cast<float>(p00[c]) + (static_cast<float>(p10[c]) - p00[c]) * tx;
        const float bottom = static_cast<float>(p01[c]) + (static_cast<float>(p11[c]) - p01[c]) * tx;
        out[c] = toByte(top + (bottom - top) * ty);
    }
    return {out[0], out[1], out[2], out[3]};
}

void blendPixel(std::uint8_t* dst, Color4B texel, Color4B tint, BlendMode blend) {
    const int r = mul255(texel.r, tint.r);
    const int g = mul255(texel.g, tint.g);
    const int b = mul255(texel.b, tint.b);
    const int a = mul255(texel.a, tint.a);
    if (a == 0) return;
    if (blend == BlendMode::Additive) {
        dst[0] = static_cast<std::uint8_t>(std::min(255, dst[0] + mul255(r, a)));
        dst[1] = static_cast<std::uint8_t>(std::min(255, dst[1] + mul255(g, a)));
        dst[2] = static_cast<std::uint8_t>(std::min(255, dst[2] + mul255(b, a)));
        dst[3] = static_cast<std::uint8_t>(std::min(255, dst[3] + a));
        return;
    }
    const int keep = 255 - a;
    dst[0] = static_cast<std::uint8_t>((r * a + dst[0] * keep + 127) / 255);
    dst[1] = static_cast<std::uint8_t>((g * a + dst[1] * keep + 127) / 255);
    dst[2] = static_cast<std::uint8_t>((b * a + dst[2] * keep + 127) / 255);
    dst[3] = static_cast<std::uint8_t>(a + mul255(dst[3], keep));
}

struct Target {
    Image& image;
    const Image* texture;  // nullptr: solid colour
    BlendMode blend;
};

void fillTriangle(const Target& target, RasterVertex v0, RasterVertex v1, RasterVertex v2) {
    std::int64_t area = edge(v0, v1, v2.x, v2.y);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int width = target.image.width;
    const int height = target.image.height;
    // Pixel centres sit at (col + 0.5, row + 0.5).
    const auto firstCentre = [](std::int64_t lo) {
        return static_cast<int>((lo - kHalfSubpixel + kSubpixel - 1) >> kSubpixelBits);
    };
    const auto lastCentre = [](std::int64_t hi) {
        return static_cast<int>((hi - kHalfSubpixel) >> kSubpixelBits);
    };
    const int colStart = std::max(0, firstCentre(std::min({v0.x, v1.x, v2.x})));
    const int colEnd = std::min(width - 1, lastCentre(std::max({v0.x, v1.x, v2.x})));
    const int rowStart = std::max(0, firstCentre(std::min({v0.y, v1.y, v2.y})));
    const int rowEnd = std::min(height - 1, lastCentre(std::max({v0.y, v1.y, v2.y})));
    if (colStart > colEnd || rowStart > rowEnd) return;

    const bool topLeft0 = isTopLeft(v1, v2);
    const bool topLeft1 = isTopLeft(v2, v0);
    const bool topLeft2 = isTopLeft(v0, v1);
    const std::int64_t step0 = -(v2.y - v1.y) * kSubpixel;
    const std::int64_t step1 = -(v0.y - v2.y) * kSubpixel;
    const std::int64_t step2 = -(v1.y - v0.y) * kSubpixel;
    const double invArea = 1.0 / static_cast<double>(area);

    for (int row = rowStart; row <= rowEnd; ++row) {
        const std::int64_t py = row * kSubpixel + kHalfSubpixel;
        const std::int64_t px = colStart * kSubpixel + kHalfSubpixel;
        std::int64_t w0 = edge(v1, v2, px, py);
        std::int64_t w1 = edge(v2, v0, px, py);
        std::int64_t w2 = edge(v0, v1, px, py);
        std::uint8_t* dst =
            &target.image.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(colStart)) *
                               4];
        for (int col = colStart; col <= colEnd; ++col, w0 += step0, w1 += step1, w2 += step2, dst += 4) {
            const bool inside = (w0 > 0 || (w0 == 0 && topLeft0)) && (w1 > 0 || (w1 == 0 && topLeft1)) &&
                                (w2 > 0 || (w2 == 0 && topLeft2));
            if (!inside) continue;
            const float l0 = static_cast<float>(static_cast<double>(w0) * invArea);
            const float l1 = static_cast<float>(static_cast<double>(w1) * invArea);
            const float l2 = 1.f - l0 - l1;
            const Color4B tint{
                toByte(v0.r * l0 + v1.r * l1 + v2.r * l2), toByte(v0.g * l0 + v1.g * l1 + v2.g * l2),
                toByte(v0.b * l0 + v1.b * l1 + v2.b * l2), toByte(v0.a * l0 + v1.a * l1 + v2.a * l2)};
            const Color4B texel = target.texture
                                      ? sampleBilinear(*target.texture, v0.u * l0 + v1.u * l1 + v2.u * l2,
                                                       v0.v * l0 + v1.v * l1 + v2.v * l2)
                                      : Color4B{255, 255, 255, 255};
            blendPixel(dst, texel, tint, target.blend);
        }
    }
}

RasterVertex toRaster(const Vertex& v, const Viewport& viewport) {
    const double px = (static_cast<double>(v.x) - viewport.visibleOrigin.x) * viewport.scale;
    const double py =
        viewport.pixelHeight - (static_cast<double>(v.y) - viewport.visibleOrigin.y) * viewport.scale;
    const auto snap = [](double p) {
        return static_cast<std::int64_t>(std::llround(std::clamp(p, -kCoordinateLimit, kCoordinateLimit) *
                                                      static_cast<double>(kSubpixel)));
    };
    return {snap(px),
            snap(py),
            v.u,
            v.v,
            static_cast<float>(v.color.r),
            static_cast<float>(v.color.g),
            static_cast<float>(v.color.b),
            static_cast<float>(v.color.a)};
}

}  // namespace

void SoftwareRenderer::render(const DrawList& list, const Viewport& viewport, Color4B clear,
                              Image& target) const {
    target.width = std::max(0, viewport.pixelWidth);
    target.height = std::max(0, viewport.pixelHeight);
    target.rgba.resize(static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * 4);
    for (std::size_t i = 0; i < target.rgba.size(); i += 4) {
        target.rgba[i] = clear.r;
        target.rgba[i + 1] = clear.g;
        target.rgba[i + 2] = clear.b;
        target.rgba[i + 3] = clear.a;
    }
    if (target.width == 0 || target.height == 0) return;

    const std::vector<Vertex>& vertices = list.vertices();
    for (const DrawBatch& batch : list.batches()) {
        const Image* texture = nullptr;
        if (batch.texture) {
            texture = &batch.texture->image();
            // A texture without pixels has nothing to show.
            if (texture->width <= 0 || texture->height <= 0) continue;
        }
        const Target out{target, texture, batch.blend};
        for (std::uint32_t q = 0; q < batch.quadCount; ++q) {
            const std::size_t first = (static_cast<std::size_t>(batch.firstQuad) + q) * 4;
            if (first + 3 >= vertices.size()) break;
            const RasterVertex bl = toRaster(vertices[first], viewport);
            const RasterVertex br = toRaster(vertices[first + 1], viewport);
            const RasterVertex tr = toRaster(vertices[first + 2], viewport);
            const RasterVertex tl = toRaster(vertices[first + 3], viewport);
            fillTriangle(out, bl, br, tr);
            fillTriangle(out, bl, tr, tl);
        }
    }
}

}  // namespace px
