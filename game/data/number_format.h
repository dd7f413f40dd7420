// How amounts of watts are written on screen: a fixed number of decimals,
// then either comma groups ("1,234,567.0w") or the Japanese myriad units
// ("1億2345万6789w"), always followed by the unit "w".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace purrlux {

// Style 0 writes comma groups; any other style writes myriad units.
inline constexpr int kNumberStyleComma = 0;
inline constexpr int kNumberStyleUnits = 1;

// The longest text any double gives: a sign, 309 integer digits with 102
// commas between them, a point with two decimals, and the unit.
inline constexpr std::size_t kWattsTextCapacity = 1 + 309 + 102 + 3 + 1;

// Room for one amount's text, kept by the caller (on the stack or beside the
// label it feeds), so the labels refreshed every frame never touch the heap.
class WattsText {
public:
    std::string_view view() const { return {chars_, length_}; }

private:
    friend std::string_view formatWattsTo(WattsText& out, int style, double value, int decimals);
    char chars_[kWattsTextCapacity] = {};
    std::size_t length_ = 0;
};

// Room for printf's "%.2f" of any double: a sign, 309 digits, a point, two
// decimals, and the terminator printf writes.
inline constexpr std::size_t kFixedTextCapacity = 1 + 309 + 1 + 2 + 1;

// printf's "%.0f", "%.1f" or "%.2f" of `value` (by `decimals`, as
// formatWattsTo takes it) into `out`, which holds kFixedTextCapacity chars,
// without a locale or the heap.
std::string_view formatFixedTo(char* out, std::size_t capacity, double value, int decimals);

// Writes the text for `value` into `out` and returns it (valid until `out`
// changes). `decimals` 0 and 1 render "%.0f" and "%.1f"; every other value
// renders "%.2f".
std::string_view formatWattsTo(WattsText& out, int style, double value, int decimals);

// The same text into a std::string, reusing its storage.
void formatWattsInto(std::string& out, int style, double value, int decimals);

// Convenience form of formatWattsInto.
std::string formatWatts(int style, double value, int decimals);

}  // namespace purrlux
