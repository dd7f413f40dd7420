// Deterministic packing of sheet frames: the same sizes in the same order
// always give the same layout.
#pragma once

#include <vector>

namespace bake {

struct PackInput {
    int width = 0;
    int height = 0;
};

struct PackLayout {
    int width = 0;  // of the whole sheet
    int height = 0;
    std::vector<int> x, y;  // top-left of each input, in input order
};

// Places the rectangles (tallest first, then widest, ties in input order)
// with `padding` transparent pixels around each, each where it keeps the
// sheet lowest among the free rectangles left (so small frames fill the room
// beside tall ones, which shelves leave empty), trying power-of-two sheet
// widths up to `maxWidth` and keeping the squarest, then smallest, sheet.
// Rectangles wider than maxWidth get a sheet as wide as they are.
PackLayout packSheet(const std::vector<PackInput>& rects, int padding, int maxWidth = 4096);

}  // namespace bake
