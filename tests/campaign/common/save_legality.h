// Whether the game can keep a stored value as it is: the campaign's own
// statement of the save layout's rules (save_layout.h), so a fuzzer knows
// which keys it damaged and the log must name.
#pragma once

#include <optional>

#include "game/data/save_layout.h"
#include "px/store.h"

namespace purrlux::campaign {

// Present, of the type the key's encoding reads, and in its legal range as
// read (a 16-bit text by its leading digits).
bool legalForTheGame(const SaveEntry& entry, const std::optional<px::StoreValue>& value);

}  // namespace purrlux::campaign
