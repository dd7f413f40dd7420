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
// saved when it can keep them, and computes again from the levels and
// bonuses only when they are damaged: a store whose levels or bonuses were
// damaged, or whose outputs were changed to other legal values, keeps
// outputs that no longer match. True for the checker's complaint about that
// (and only that).
bool isStaleOutput(const SaveProblem& problem);

// Whether a key is one of the outputs ("DAT1", "DAT2").
bool isOutput(const std::string& key);

// Whether a key is one the outputs follow from (facility levels, bonuses).
bool outputSource(const std::string& key);

}  // namespace purrlux::campaign
