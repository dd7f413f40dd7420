// The shop's rules over plain data: which items are on the grid and in what
// order, and the description lines of an item. How far the grid scrolls is
// the list gesture's (shopListShape, game/core/list_gesture.h).
// Free of the engine so the order and the texts are checked on their own.
#pragma once

#include <span>
#include <string>

#include "game/data/records.h"

namespace purrlux {

// An item target with no effect yet; its description says so.
inline constexpr int kItemTargetUnset = 30;
inline constexpr const char* kItemUnsetText = "未設定アイテム";

// Fills order/prices with the items on sale and not bought, by index, then
// orders them by price with an exchange sort (a later, cheaper item can jump
// over an earlier one, so equal prices do not always keep index order).
// Entries past the count are set to kNone so a sale count that disagrees
// with the flags never shows a stale icon. Returns the count.
int shopSortOrder(std::span<const Item> items, std::span<int> order, std::span<double> prices);

// The second description line of an item, chosen by its op; `effectText`
// is the catalogue's additive-effect format of its target ("%.1f" inside).
std::string itemEffectLine(const Item& item, const char* effectText);

// Whether buying an item with this target starts the per-second count-up:
// not for petting (0, 19), the chick (10, 11) or backgrounds (12..17).
bool purchaseCountsUp(int target);

}  // namespace purrlux
