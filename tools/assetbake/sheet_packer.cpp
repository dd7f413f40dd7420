#include "sheet_packer.h"

#include <algorithm>
#include <numeric>

namespace bake {
namespace {

PackLayout packAtWidth(const std::vector<PackInput>& rects, const std::vector<int>& order, int padding,
                       int sheetWidth) {
    PackLayout layout;
    layout.width = sheetWidth;
    layout.x.assign(rects.size(), 0);
    layout.y.assign(rects.size(), 0);
    int penX = 0, shelfY = 0, shelfHeight = 0;
    for (const int i : order) {
        const int w = rects[static_cast<std::size_t>(i)].width + 2 * padding;
        const int h = rects[static_cast<std::size_t>(i)].height + 2 * padding;
        if (penX > 0 && penX + w > sheetWidth) {
            shelfY += shelfHeight;
            penX = 0;
            shelfHeight = 0;
        }
        layout.x[static_cast<std::size_t>(i)] = penX + padding;
        layout.y[static_cast<std::size_t>(i)] = shelfY + padding;
        penX += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    layout.height = std::max(1, shelfY + shelfHeight);
    return layout;
}

}  // namespace

PackLayout packShelves(const std::vector<PackInput>& rects, int padding, int maxWidth) {
    std::vector<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return rects[static_cast<std::size_t>(a)].height > rects[static_cast<std::size_t>(b)].height;
    });
    int widest = 1;
    for (const PackInput& r : rects) widest = std::max(widest, r.width + 2 * padding);

    int firstWidth = 64;
    while (firstWidth < widest && firstWidth < maxWidth) firstWidth *= 2;
    PackLayout best;
    for (int w = firstWidth;; w *= 2) {
        PackLayout layout = packAtWidth(rects, order, padding, std::max(w, widest));
        // Prefer the squarer sheet (GPUs limit the longer side), then the smaller one.
        const auto side = [](const PackLayout& l) { return std::max(l.width, l.height); };
        const auto area = [](const PackLayout& l) { return static_cast<long long>(l.width) * l.height; };
        if (best.width == 0 || side(layout) < side(best) ||
            (side(layout) == side(best) && area(layout) < area(best)))
            best = std::move(layout);
        if (w >= maxWidth || w >= widest * 64) break;
    }
    return best;
}

}  // namespace bake
