// Comparing two pictures channel by channel (GL against software renders).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>

#include "px/texture.h"

namespace px::test {

struct ImageDifference {
    bool sameSize = false;
    int maxChannel = 0;        // largest difference of one channel of one pixel
    double meanChannel = 0;    // average difference over every channel of every pixel
    double overThreshold = 0;  // fraction of pixels with a channel off by more than the threshold
    int worstX = -1, worstY = -1;
};

inline ImageDifference compareImages(const Image& a, const Image& b, int threshold = 8) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
    if (!d.sameSize || a.rgba.empty()) return d;
    long long sum = 0;
    long long over = 0;
    const std::size_t pixels = a.rgba.size() / 4;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int diff =
                std::abs(static_cast<int>(a.rgba[p * 4 + c]) - static_cast<int>(b.rgba[p * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > threshold) ++over;
        if (worst > d.maxChannel) {
            d.maxChannel = worst;
            d.worstX = static_cast<int>(p % static_cast<std::size_t>(a.width));
            d.worstY = static_cast<int>(p / static_cast<std::size_t>(a.width));
        }
    }
    d.meanChannel = static_cast<double>(sum) / static_cast<double>(pixels * 4);
    d.overThreshold = static_cast<double>(over) / static_cast<double>(pixels);
    return d;
}

inline std::size_t countDistinct(const Image& image) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        seen.insert(static_cast<std::uint32_t>(image.rgba[i]) << 24 |
                    static_cast<std::uint32_t>(image.rgba[i + 1]) << 16 |
                    static_cast<std::uint32_t>(image.rgba[i + 2]) << 8 | image.rgba[i + 3]);
        if (seen.size() > 64) break;
    }
    return seen.size();
}

}  // namespace px::test
