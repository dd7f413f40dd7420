// The store loader under attack: a store's contents go through the game's
// load (`dataload` with its repairs) into the state, the state is saved in
// full and loaded again. Whatever the store held, the loaded state must keep
// every invariant, the save made from it must pass the save checker, and a
// second load must find nothing to repair and come back the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace purrlux::campaign {

// Everything that went wrong for one store given as text (store_text.h);
// empty when the load held up.
std::vector<std::string> loadStoreAndCheck(std::string_view storeText);

}  // namespace purrlux::campaign
