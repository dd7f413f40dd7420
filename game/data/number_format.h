// How amounts of watts are written on screen: a fixed number of decimals,
// then either comma groups ("1,234,567.0w") or the Japanese myriad units
// ("1億2345万6789w"), always followed by the unit "w".
#pragma once

#include <string>

namespace purrlux {

// Style 0 writes comma groups; any other style writes myriad units.
inline constexpr int kNumberStyleComma = 0;
inline constexpr int kNumberStyleUnits = 1;

// Writes the text for `value` into `out`, reusing its storage (the watts
// label is refreshed every frame). `decimals` 0 and 1 render "%.0f" and
// "%.1f"; every other value renders "%.2f".
void formatWattsInto(std::string& out, int style, double value, int decimals);

// Convenience form of formatWattsInto.
std::string formatWatts(int style, double value, int decimals);

}  // namespace purrlux
