// What must hold for the game state at the end of every frame, whatever the
// player did and whatever the store held: the campaign's fuzzers and the
// monkey soak check it, the save checker (game/data/save_check.h) covers the
// store itself.
#pragma once

#include <string>
#include <vector>

namespace purrlux {
class GameLayer;
}

namespace purrlux::campaign {

// Watts never pass this, either way (a clock set back may charge below 0).
inline constexpr double kWattsLimit = 1e17;

// The rules the record breaks, one line each ("_watnow: inf"); empty when it
// is sound. Cheap enough for every frame: the named limits (watts, outputs,
// levels 0..100, growth stages 0..4, counts not negative, "_sellitem" equal
// to the items on sale and not bought) and every number of the record finite.
std::vector<std::string> stateProblems(const GameLayer& g);

// One line for all of them, for failure messages.
std::string joinProblems(const std::vector<std::string>& problems);

}  // namespace purrlux::campaign
