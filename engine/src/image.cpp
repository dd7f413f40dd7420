// RGBA8 images and the stb-backed decoders and encoders.
#include <cstddef>
#include <limits>

#include "px/texture.h"
#include "stb_image.h"
#include "stb_image_write.h"

namespace px {

namespace {
std::size_t pixelIndex(const Image& image, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
           4;
}

bool hasPixels(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() >= static_cast<std::size_t>(image.width) * image.height * 4;
}
}  // namespace

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = pixelIndex(*this, x, y);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = pixelIndex(*this, x, y);
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels,
                                            STBI_rgb_alpha);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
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
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

bool writeJpeg(const std::string& path, const Image& image, int quality) {
    if (!hasPixels(image)) return false;
    // JPEG has no alpha channel: keep the colour as drawn and drop alpha.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t src = 0, dst = 0; dst < rgb.size(); src += 4, dst += 3) {
        rgb[dst] = image.rgba[src];
        rgb[dst + 1] = image.rgba[src + 1];
        rgb[dst + 2] = image.rgba[src + 2];
    }
    const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, rgb.data(), q) != 0;
}

}  // namespace px
