// Rules and node names of the title screen and the tutorial that do not need
// the engine: which collected cat a stamp shows, the stamp ring, and when a
// tutorial stage opens its board.
#pragma once

#include "game/data/registry.h"

namespace purrlux {

// The title's menus and badge carry no tag of their own; they are found again
// by these names (the items inside are named after their callbacks).
inline constexpr const char* kTitleEraseMenu = "titleEraseMenu";
inline constexpr const char* kTitleResetMenu = "titleResetMenu";
inline constexpr const char* kTitleStartMenu = "titleStartMenu";
inline constexpr const char* kTitleZukanMenu = "titleZukanMenu";
inline constexpr const char* kTitleBadge = "titleBadge";

// Which entry of the owned-cat list a stamp shows, from one draw r of the
// game's generator: (r mod (100 n)) div 100 for n kinds owned. -1 when no cat
// is owned.
int stampListIndex(long r, int kindsOwned);

// The slot after `slot` in the stamp ring.
int nextStampSlot(int slot);

// Whether the board of tutorial `stage` opens now with `watts` held. Stage 3
// never opens here (the first achievement popup opens it), nor does a
// finished or unknown stage.
bool tutorialBoardDue(int stage, double watts);

}  // namespace purrlux
