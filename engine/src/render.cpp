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

// Rounds to the nearest byte without a libm call (hot per-pixel path).
std::uint8_t toByte(float value) {
    const float clamped = value < 0.f ? 0.f : (value > 255.f ? 255.f : value);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative here, so +0.5 rounds to nearest.
    return static_cast<std::uint8_t>(static_cast<int>(clamped + 0.5f));
}

int floorToInt(float value) {
    const int truncated = static_cast<int>(value);
    return truncated - (value < static_cast<float>(truncated) ? 1 : 0);
}

// Integer division rounding down / up, for a positive divisor.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

int mul255(int a, int b) {
    return (a * b + 127) / 255;
}

// Bilinear filtering with 8-bit weights and integer blending, so results do
// not depend on floating-point rounding beyond the texel position itself.
// Texture fields copied out of the Image: stores through the target's byte
// pointer could alias them and would force reloads on every pixel.
struct TextureView {
    const std::uint8_t* texels;
    int width;
    int height;
    int bytesPerPixel;  // 4: RGBA; 2: grey and alpha, read as (grey, grey, grey, alpha)
    bool twoTone;       // grey and alpha are fill and outline coverage (Texture::setTwoTone)
    Color3B outline;
};

template <int Bytes>
Color4B texelAt(const std::uint8_t* p) {
    if constexpr (Bytes == 2) {
        return {p[0], p[0], p[0], p[1]};
    } else {
        return {p[0], p[1], p[2], p[3]};
    }
}

template <int Bytes>
Color4B sampleBilinear(const TextureView image, float u, float v) {
    const float fx = u * static_cast<float>(image.width) - 0.5f;
    const float fy = v * static_cast<float>(image.height) - 0.5f;
    const int ix = floorToInt(fx);
    const int iy = floorToInt(fy);
    // The fractions are in [0, 1), so +0.5 rounds the 8-bit weights to nearest.
    // NOLINTBEGIN(bugprone-incorrect-roundings)
    const int wx = static_cast<int>((fx - static_cast<float>(ix)) * 256.f + 0.5f);
    const int wy = static_cast<int>((fy - static_cast<float>(iy)) * 256.f + 0.5f);
    // NOLINTEND(bugprone-incorrect-roundings)
    const int maxX = image.width - 1;
    const int maxY = image.height - 1;
    const int x0 = std::clamp(ix, 0, maxX);
    const int y0 = std::clamp(iy, 0, maxY);
    const int x1 = std::clamp(ix + 1, 0, maxX);
    const int y1 = std::clamp(iy + 1, 0, maxY);
    const auto texel = [image](int x, int y) {
        return image.texels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(x)) *
                                  Bytes;
    };
    const std::uint8_t* p00 = texel(wx == 256 ? x1 : x0, wy == 256 ? y1 : y0);
    // Sampling exactly at a texel centre (drawing 1:1) needs one texel.
    if ((wx == 0 || wx == 256) && (wy == 0 || wy == 256)) return texelAt<Bytes>(p00);
    p00 = texel(x0, y0);
    const std::uint8_t* p10 = texel(x1, y0);
    const std::uint8_t* p01 = texel(x0, y1);
    const std::uint8_t* p11 = texel(x1, y1);
    std::uint8_t out[Bytes];
    for (int c = 0; c < Bytes; ++c) {
        const int top = p00[c] * (256 - wx) + p10[c] * wx;
        const int bottom = p01[c] * (256 - wx) + p11[c] * wx;
        out[c] = static_cast<std::uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
    }
    return texelAt<Bytes>(out);
}

// A two-tone page is filtered as coverages and composed afterwards, as the
// GPU shader does.
Color4B sampleTexture(const TextureView image, float u, float v) {
    if (image.bytesPerPixel == 4) return sampleBilinear<4>(image, u, v);
    const Color4B texel = sampleBilinear<2>(image, u, v);
    return image.twoTone ? composeTwoTone(texel, image.outline) : texel;
}

void blendPixel(std::uint8_t* dst, Color4B texel, Color4B tint, BlendMode blend) {
    const bool plainTint = tint == Color4B{255, 255, 255, 255};
    const int r = plainTint ? texel.r : mul255(texel.r, tint.r);
    const int g = plainTint ? texel.g : mul255(texel.g, tint.g);
    const int b = plainTint ? texel.b : mul255(texel.b, tint.b);
    const int a = plainTint ? texel.a : mul255(texel.a, tint.a);
    if (a == 0) return;
    if (a == 255 && blend == BlendMode::Alpha) {
        dst[0] = static_cast<std::uint8_t>(r);
        dst[1] = static_cast<std::uint8_t>(g);
        dst[2] = static_cast<std::uint8_t>(b);
        dst[3] = 255;
        return;
    }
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
    const Texture* owner;  // the texture `texture` belongs to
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
    // Quads are nearly always one colour: then the tint needs no interpolation.
    const bool uniformTint = v0.r == v1.r && v1.r == v2.r && v0.g == v1.g && v1.g == v2.g && v0.b == v1.b &&
                             v1.b == v2.b && v0.a == v1.a && v1.a == v2.a;
    const Color4B fixedTint{toByte(v0.r), toByte(v0.g), toByte(v0.b), toByte(v0.a)};
    if (uniformTint && fixedTint.a == 0) return;
    const bool textured = target.texture != nullptr;
    const TextureView texture =
        textured ? TextureView{target.texture->rgba.data(), target.texture->width,
                               target.texture->height,      target.texture->bytesPerPixel(),
                               target.owner->isTwoTone(),   target.owner->outlineColour()}
                 : TextureView{nullptr, 0, 0, 4, false, {}};
    const BlendMode blend = target.blend;

    // A pixel is inside when every edge value reaches its bias: above zero, or
    // zero on a top or left edge.
    const std::int64_t bias[3] = {topLeft0 ? 0 : 1, topLeft1 ? 0 : 1, topLeft2 ? 0 : 1};
    const std::int64_t steps[3] = {step0, step1, step2};
    // How the barycentric weights and texture coordinates change per column.
    const double dl0Col = static_cast<double>(step0) * invArea;
    const double dl1Col = static_cast<double>(step1) * invArea;
    const double dl2Col = static_cast<double>(step2) * invArea;
    const float duCol = static_cast<float>(v0.u * dl0Col + v1.u * dl1Col + v2.u * dl2Col);
    const float dvCol = static_cast<float>(v0.v * dl0Col + v1.v * dl1Col + v2.v * dl2Col);
    for (int row = rowStart; row <= rowEnd; ++row) {
        const std::int64_t py = row * kSubpixel + kHalfSubpixel;
        const std::int64_t px = colStart * kSubpixel + kHalfSubpixel;
        const std::int64_t start[3] = {edge(v1, v2, px, py), edge(v2, v0, px, py), edge(v0, v1, px, py)};
        // The covered span of this row, solved exactly from the three edges.
        std::int64_t first = 0;
        std::int64_t last = colEnd - colStart;
        for (int e = 0; e < 3 && first <= last; ++e) {
            const std::int64_t need = bias[e] - start[e];  // steps * k >= need
            if (steps[e] == 0) {
                if (need > 0) last = -1;
            } else if (steps[e] > 0) {
                first = std::max(first, ceilDiv(need, steps[e]));
            } else {
                last = std::min(last, floorDiv(-need, -steps[e]));
            }
        }
        if (first > last) continue;
        // Texture coordinates are exact at the span start and stepped across it.
        const double l0 = static_cast<double>(start[0] + step0 * first) * invArea;
        const double l1 = static_cast<double>(start[1] + step1 * first) * invArea;
        const double l2 = 1.0 - l0 - l1;
        float u = static_cast<float>(v0.u * l0 + v1.u * l1 + v2.u * l2);
        float v = static_cast<float>(v0.v * l0 + v1.v * l1 + v2.v * l2);
        double t0 = l0, t1 = l1;
        const int spanStart = colStart + static_cast<int>(first);
        const int spanEnd = colStart + static_cast<int>(last);
        std::uint8_t* dst =
            &target.image.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(spanStart)) *
                               4];
        for (int col = spanStart; col <= spanEnd; ++col, u += duCol, v += dvCol, dst += 4) {
            Color4B tint = fixedTint;
            if (!uniformTint) {
                const double t2 = 1.0 - t0 - t1;
                tint = {toByte(static_cast<float>(v0.r * t0 + v1.r * t1 + v2.r * t2)),
                        toByte(static_cast<float>(v0.g * t0 + v1.g * t1 + v2.g * t2)),
                        toByte(static_cast<float>(v0.b * t0 + v1.b * t1 + v2.b * t2)),
                        toByte(static_cast<float>(v0.a * t0 + v1.a * t1 + v2.a * t2))};
                t0 += dl0Col;
                t1 += dl1Col;
            }
            const Color4B texel = textured ? sampleTexture(texture, u, v) : Color4B{255, 255, 255, 255};
            blendPixel(dst, texel, tint, blend);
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
    target.format = PixelFormat::Rgba8;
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
        const Target out{target, texture, batch.texture, batch.blend};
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
