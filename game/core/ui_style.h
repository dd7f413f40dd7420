// The colours, parked places and the icon grid that several screens share,
// so a screen's white or grid is the same value everywhere and changes in
// one place. A tint that only one screen uses stays with that screen.
#pragma once

#include "game/data/registry.h"
#include "px/types.h"

namespace purrlux {

inline constexpr px::Color3B kWhite{255, 255, 255};  // untinted
inline constexpr px::Color3B kBlack{0, 0, 0};
inline constexpr px::Color3B kRed{255, 0, 0};       // warnings, a price not yet affordable
inline constexpr px::Color3B kGreen{0, 255, 0};     // a price that can be paid
inline constexpr px::Color3B kYellow{255, 255, 0};  // highlights
inline constexpr px::Color3B kBlue{0, 0, 255};
// A button that cannot be pressed now: locked, or too dear.
inline constexpr px::Color3B kGreyedOut{90, 90, 90};
// What is not chosen or not reached: the other number style, an achievement
// still to clear.
inline constexpr px::Color3B kOffGrey{80, 80, 80};

// Where the selection cursor of the shop and the results waits, below the
// screen, while nothing is selected.
inline constexpr px::Vec2 kCursorParked{0, -300};
// Where it goes when a drag or a re-sort of the shop takes the selection away.
inline constexpr px::Vec2 kCursorLetGo{0, -200};

// The icon grids of the results and the shop: entry k of the grid, the grid
// scrolled up by `scroll`, on a screen `visibleWidth` wide.
inline px::Vec2 iconGridPlace(float visibleWidth, int k, double scroll) {
    const int row = k / kIconGridColumns;  // whole rows
    return {visibleWidth / 2 + kIconGridFirstX + kIconGridSpacing * static_cast<float>(k % kIconGridColumns),
            static_cast<float>(kIconGridFirstY - kIconGridSpacing * static_cast<float>(row) + scroll)};
}

}  // namespace purrlux
