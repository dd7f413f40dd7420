// Images and the stb-backed decoders and encoders.
#include <cstddef>
#include <limits>

#include "px/texture.h"
#include "stb_image.h"
#include "stb_image_write.h"

namespace px {

namespace {
// Gives the byte offset of a pixel's first channel, with rows packed tightly from row 0. Widening
// to size_t before multiplying keeps large images from overflowing int. It checks no bounds: at()
// and set() reject outside coordinates before calling it.
std::size_t pixelIndex(const Image& image, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(image.bytesPerPixel());
}

// The sign tests come first because a negative size cast to size_t would turn huge. A buffer
// longer than the picture needs still passes; the writers read the buffer directly and rely on
// this check.
bool hasPixels(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() >= static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel();
}

bool decode(const std::vector<std::uint8_t>& bytes, Image& out, bool keepGreyAlpha) {
    // stb takes the length as an int, so a longer buffer is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header is probed only when the caller wants grey-alpha kept. Just two-channel files
    // qualify; plain grey, with one channel, is still expanded to RGBA.
    const bool greyAlpha =
        keepGreyAlpha && stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) != 0 && channels == 2;
    const int wanted = greyAlpha ? STBI_grey_alpha : STBI_rgb_alpha;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, wanted);
    // On failure out keeps its previous contents, since nothing has been assigned yet.
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.format = greyAlpha ? PixelFormat::GreyAlpha8 : PixelFormat::Rgba8;
    // The size uses wanted because channels reports the file's own count, not that of the returned
    // pixels. A 10 by 4 picture gives 80 bytes as grey-alpha and 160 as RGBA.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * wanted);
    stbi_image_free(pixels);
    return true;
}
}  // namespace

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = pixelIndex(*this, x, y);
    if (format == PixelFormat::GreyAlpha8) return {rgba[i], rgba[i], rgba[i], rgba[i + 1]};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = pixelIndex(*this, x, y);
    // Only red is kept as the grey level: setting {10, 20, 30, 255} reads back as {10, 10, 10,
    // 255}.
    if (format == PixelFormat::GreyAlpha8) {
        rgba[i] = c.r;
        rgba[i + 1] = c.a;
        return;
    }
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out) {
    return decode(bytes, out, false);
}

bool decodeImageAsStored(const std::vector<std::uint8_t>& bytes, Image& out) {
    return decode(bytes, out, true);
}

// Red carries the coverage of a white fill and alpha that of the outline beneath it. With fill
// 128, edge 255 and a black outline, under is 32385 and alpha 65025, which gives grey 128 at
// opacity 255.
Color4B composeTwoTone(Color4B coverage, Color3B outline) {
    const int fill = coverage.r;
    const int edge = coverage.a;
    // In 255ths of 255ths: the fill's coverage, then the outline's share
    // that shows around it ("over" compositing, straight alpha).
    const int under = edge * (255 - fill);
    const int alpha = fill * 255 + under;
    // Alpha is zero only when fill and edge both are, and it is the divisor below.
    if (alpha == 0) return {0, 0, 0, 0};
    const auto channel = [&](int outlineLevel) {
        return static_cast<std::uint8_t>((65025 * fill + outlineLevel * under + alpha / 2) / alpha);
    };
    return {channel(outline.r), channel(outline.g), channel(outline.b),
            static_cast<std::uint8_t>((alpha + 127) / 255)};
}

bool imageSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int channels = 0;
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) !=
               0 &&
           width > 0 && height > 0;
}

bool writePng(const std::string& path, const Image& image) {
    if (!hasPixels(image)) return false;
    const int channels = image.bytesPerPixel();
    return stbi_write_png(path.c_str(), image.width, image.height, channels, image.rgba.data(),
                          image.width * channels) != 0;
}

bool writeJpeg(const std::string& path, const Image& image, int quality) {
    if (!hasPixels(image)) return false;
    // JPEG has no alpha channel: keep the colour as drawn and drop alpha.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    const auto step = static_cast<std::size_t>(image.bytesPerPixel());
    // Zero offsets make green and blue reread the grey byte.
    const std::size_t green = image.format == PixelFormat::GreyAlpha8 ? 0 : 1;
    const std::size_t blue = image.format == PixelFormat::GreyAlpha8 ? 0 : 2;
    // The output size ends the loop, so surplus source bytes are ignored.
    for (std::size_t src = 0, dst = 0; dst < rgb.size(); src += step, dst += 3) {
        rgb[dst] = image.rgba[src];
        rgb[dst + 1] = image.rgba[src + green];
        rgb[dst + 2] = image.rgba[src + blue];
    }
    const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, rgb.data(), q) != 0;
}

}  // namespace px
