// Whether the game can keep a stored value as it is: the campaign's own
// statement of the save layout's rules (save_layout.h), so a fuzzer knows
// which keys it damaged and the log must name.
#pragma once

#include <optional>
#include <string>

#include "game/data/save_check.h"
#include "game/data/save_layout.h"
#include "px/store.h"

namespace purrlux::campaign {

// Present, of the type the key's encoding reads, and in its legal range as
// read (a 16-bit text by its leading digits).
bool legalForTheGame(const SaveEntry& entry, const std::optional<px::StoreValue>& value);

// The outputs per tap and per second are stored values the load takes as
// saved, never recomputed: a store whose levels, bonuses or outputs were
// damaged keeps outputs that no longer match them. True for the checker's
// complaint about that (and only that).
bool isStaleOutput(const SaveProblem& problem);

// Whether a key feeds the outputs (facility levels, bonuses, the outputs).
bool feedsOutputs(const std::string& key);

}  // namespace purrlux::campaign
