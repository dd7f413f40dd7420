// The drag-and-coast gesture of the scrolling lists (results, shop,
// collection book): a press on an entry, a drag that scrolls the list, a
// release that lets it coast and slow down by friction. Pure rules over the
// list fields of the state record (listTouchMode and its companions), so a
// screen only says what its list looks like and what a tap does.
//
// A touch goes through:
//   began:  listPressAllowed, then listPress (or listCatch to stop a coasting list)
//   moved:  listMove            -> the screen reacts to DragStarted
//   ended:  listRelease         -> the screen acts on Tap
//   frame:  listCoast           -> the screen re-places its entries by `scroll`
#pragma once

#include "game/data/registry.h"
#include "px/types.h"

namespace px {
class Node;
}

namespace purrlux {

class GameLayer;

// What the gesture needs to know of one list.
struct ListShape {
    int firstTag = 0;      // entry i is the layer child tagged firstTag + i
    int entryCount = 0;    // entries 0..entryCount-1
    int dropAboveY = 0;    // a touch above this height is not for the list (y grows upwards)
    double maxScroll = 0;  // scroll runs from 0 to this
};

// The gesture's state between touches and frames: references to the list
// fields of the state record (or of a test).
struct ListGesture {
    int& mode;  // kListIdle, kListPressed, kListDragging, kListReleased, kListCoasting
    int& touchY;
    int& prevY;
    int& releaseY;
    int& touchedIndex;  // kNone when the press hit no entry
    double& scroll;
    double& velocity;
};

// The list fields of the layer as one gesture.
ListGesture listGestureOf(GameLayer& layer);
// Entry `index` of the list as the screen keeps it; nullptr when it is not
// there (out of range, not built, or removed).
px::Node* listEntry(const GameLayer& layer, const ListShape& list, int index);
// The first entry of the list whose node, as drawn, covers a point of the
// layer's space; kNone for none.
int listEntryAt(const GameLayer& layer, const ListShape& list, px::Vec2 point);

// Placing every entry of a list costs a frame more than the rest of it, so a
// screen places them again only when the scroll moved since it last did;
// kListNotPlaced (a screen opening, the order changing) makes the next frame
// place them. True when they need placing for `scroll`, and notes that they
// are placed for it from now on.
bool listNeedsPlacing(double& placedFor, double scroll);

// A press becomes a drag once the finger has moved this far.
inline constexpr int kListDragDistance = 21;
// How much the coasting speed loses every frame.
inline constexpr double kListFriction = 0.095;

// The three lists. The shop scrolls only once its items on sale need a seventh row.
ListShape resultsListShape();
ListShape shopListShape(int itemsOnSale);
ListShape bookListShape();
// The list of a game state; false for a state without one.
bool listShapeOf(int state, ListShape& out);

// Whether a touch-down at y starts a gesture: not while one runs, not above the list.
bool listPressAllowed(const ListGesture& g, int y, const ListShape& shape);
// Touch-down on entry `index` (kNone for none): a pressable entry is pressed
// (a tap if the finger lifts there), anything else starts a drag.
void listPress(ListGesture& g, int y, int index, bool pressable);
// Touch-down on a list still coasting: it stops, and the touch drags it.
void listCatch(ListGesture& g, int y);

enum class ListMoveResult {
    None,         // nothing for the screen to do
    Dropped,      // the finger left the list: the gesture is over
    DragStarted,  // a press became a drag (touchedIndex is still the pressed entry)
    Scrolled,     // the list moved with the finger
};

// Touch-move to y. `entryUnder()` gives the entry under the finger (kNone
// for none); it is asked only while a press has not moved far enough to drag.
template <class EntryUnder>
ListMoveResult listMove(ListGesture& g, int y, const ListShape& shape, EntryUnder&& entryUnder);

enum class ListReleaseResult {
    None,      // no press or drag was running
    Tap,       // the press ended on touchedIndex: the gesture is over, the screen acts
    Released,  // a drag ended: the list coasts from the next frame
};

ListReleaseResult listRelease(ListGesture& g, int y);

// One frame: a drag remembers the finger's height, a release turns the last
// frame's movement into a speed, and coasting slows down by the friction
// until it stops, or stops at once at either end.
void listCoast(ListGesture& g, const ListShape& shape);

// ---- template definition ------------------------------------------------------

namespace list_detail {
ListMoveResult scrollWithFinger(ListGesture& g, int y, const ListShape& shape);
void startDrag(ListGesture& g, int y);
}  // namespace list_detail

template <class EntryUnder>
ListMoveResult listMove(ListGesture& g, int y, const ListShape& shape, EntryUnder&& entryUnder) {
    if (g.mode != kListPressed && g.mode != kListDragging) return ListMoveResult::None;
    if (y > shape.dropAboveY) {
        g.mode = kListIdle;
        return ListMoveResult::Dropped;
    }
    if (g.mode == kListDragging) return list_detail::scrollWithFinger(g, y, shape);
    const bool movedFar = g.touchY - y >= kListDragDistance || y - g.touchY >= kListDragDistance;
    if (!movedFar && entryUnder() == g.touchedIndex) return ListMoveResult::None;
    list_detail::startDrag(g, y);
    return ListMoveResult::DragStarted;
}

}  // namespace purrlux
