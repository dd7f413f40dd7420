/*
 * Decides what the shop grid lists and how an item's effect reads, working on plain tables without
 * touching the screen or the store. GameLayer::shopsort passes its tables to shopSortOrder,
 * shopmesset takes the last description line from itemEffectLine, and shop_buy asks
 * purchaseCountsUp whether to animate the per-second label. Nothing is remembered between calls.
 */
#include "game/economy/shop_rules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/data/catalogue_data.h"

namespace purrlux {

namespace {

enum ItemOp : int { OP_ADD = 0, OP_TIMES = 1, OP_BLANK = 2, OP_PERCENT = 3, OP_USABLE = 4 };

std::string formatted(const char* format, double value) {
    char text[160];
    // Longer text is cut to 159 bytes and still terminated.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int shopSortOrder(std::span<const Item> items, std::span<int> order, std::span<double> prices) {
    const std::size_t room = std::min(order.size(), prices.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < items.size() && n < room; ++i) {
        if (!items[i].onSale || items[i].bought) continue;
        order[n] = static_cast<int>(i);
        prices[n] = items[i].price;
        ++n;
    }
    // Both arrays swap together, so a price stays with its item. Prices 5, 5, 3 for items 0, 1, 2
    // become 3, 5, 5 with order 2, 1, 0.
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            if (prices[a] > prices[b]) {
                std::swap(prices[a], prices[b]);
                std::swap(order[a], order[b]);
            }
        }
    }
    for (std::size_t k = n; k < room; ++k) {
        order[k] = kNone;
        prices[k] = 0;
    }
    return static_cast<int>(n);
}

std::string itemEffectLine(const Item& item, const char* effectText) {
    switch (item.op) {
        case OP_ADD:
            return effectText ? formatted(effectText, item.value) : " ";
        case OP_TIMES:
            return formatted("%.1f倍になる。", item.value);
        case OP_BLANK:
            return "　";
        case OP_PERCENT:
            // The value is a fraction: 0.05 reads as 5.0.
            return formatted("%.1f％アップする。", item.value * 100);
        case OP_USABLE:
            return "使えるようになる。";
        default:
            return " ";
    }
}

bool purchaseCountsUp(int target) {
    if (target == 0 || target == ITEM_TARGET_PER_LEVEL_FIRST) return false;
    return target < ITEM_TARGET_CHICK_REWARD || target > ITEM_TARGET_BACKGROUND_LAST;
}

}  // namespace purrlux
