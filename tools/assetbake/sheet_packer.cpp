#include "sheet_packer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace bake {
namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool overlaps(const Box& o) const {
        return o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
    }
};

// The free space as maximal rectangles (possibly overlapping one another);
// the sheet's height is open, so the last one reaches far down.
class FreeSpace {
public:
    explicit FreeSpace(int width) { free_.push_back({0, 0, width, std::numeric_limits<int>::max() / 2}); }

    // The place that keeps the sheet lowest: the smallest bottom edge, then
    // the leftmost. False when the rectangle is wider than the sheet.
    bool place(int w, int h, Box& placed) {
        bool found = false;
        for (const Box& f : free_) {
            if (w > f.w || h > f.h) continue;
            const Box candidate{f.x, f.y, w, h};
            if (!found || candidate.bottom() < placed.bottom() ||
                (candidate.bottom() == placed.bottom() && candidate.x < placed.x)) {
                placed = candidate;
                found = true;
            }
        }
        if (found) take(placed);
        return found;
    }

private:
    void take(const Box& used) {
        std::vector<Box> next;
        next.reserve(free_.size() + 4);
        for (const Box& f : free_) {
            if (!f.overlaps(used)) {
                next.push_back(f);
                continue;
            }
            // What is left of f on each side of `used`.
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.right() < f.right()) next.push_back({used.right(), f.y, f.right() - used.right(), f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.bottom() < f.bottom())
                next.push_back({f.x, used.bottom(), f.w, f.bottom() - used.bottom()});
        }
        // Drop rectangles inside others (the first of two equal ones stays).
        free_.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (std::size_t j = 0; j < next.size() && !inside; ++j) {
                if (i == j || !next[j].contains(next[i])) continue;
                inside = !next[i].contains(next[j]) || j < i;
            }
            if (!inside) free_.push_back(next[i]);
        }
    }

    std::vector<Box> free_;
};

PackLayout packAtWidth(const std::vector<PackInput>& rects, const std::vector<int>& order, int padding,
                       int sheetWidth) {
    PackLayout layout;
    layout.width = sheetWidth;
    layout.x.assign(rects.size(), 0);
    layout.y.assign(rects.size(), 0);
    FreeSpace space(sheetWidth);
    int height = 1;
    for (const int i : order) {
        const PackInput& r = rects[static_cast<std::size_t>(i)];
        Box placed;
        if (!space.place(r.width + 2 * padding, r.height + 2 * padding, placed)) return {};
        layout.x[static_cast<std::size_t>(i)] = placed.x + padding;
        layout.y[static_cast<std::size_t>(i)] = placed.y + padding;
        height = std::max(height, placed.bottom());
    }
    layout.height = height;
    return layout;
}

}  // namespace

PackLayout packSheet(const std::vector<PackInput>& rects, int padding, int maxWidth) {
    std::vector<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    // Big pieces first; the small ones fill the gaps they leave.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const PackInput& ra = rects[static_cast<std::size_t>(a)];
        const PackInput& rb = rects[static_cast<std::size_t>(b)];
        if (ra.height != rb.height) return ra.height > rb.height;
        return ra.width > rb.width;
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
