// Flavour text for every cat: three short lines shown under the portrait in
// the cat detail view. Indexed by cat number, in the same order as the cat
// table; the catalogue copies these pointers into each cat record.
#pragma once

namespace purrlux {

// Number of cats in the catalogue and of text lines per cat.
inline constexpr int kCatDescriptionCount = 271;
inline constexpr int kCatDescriptionLineCount = 3;

extern const char* const kCatDescriptionLines[271][3];

}  // namespace purrlux
