/*
 * Turns touches and frames into a scroll offset for the three lists and finds the entry under a
 * point. The functions taking a ListGesture write through its references, so each call leaves its
 * result in the layer's own fields for the next touch or frame. A release only notes its height;
 * the speed comes from listCoast, which has to run during a drag too, because that is where the
 * finger's last height is sampled. Shapes are built on request from constants, the shop's also
 * from the number of items on sale.
 */
#include "game/core/list_gesture.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "game/data/game_layer.h"

namespace purrlux {

namespace {

// The lists sit below these heights (the screen's frame is above them).
constexpr int kResultsDropAboveY = 630;
constexpr int kShopDropAboveY = 630;
constexpr int kBookDropAboveY = 817;
constexpr double kResultsMaxScroll = 1090;
constexpr double kBookMaxScroll = 7880;
// Six rows of six (36 items) fit without scrolling; the 37th needs a seventh row.
constexpr int kShopItemsWithoutScroll = 37;

void stop(ListGesture& g) {
    g.velocity = 0;
    g.mode = kListIdle;
}

// Whether the node, as drawn, covers a point of the layer's space.
bool covers(const px::Node& node, const px::Node& layer, px::Vec2 point) {
    const px::Node* parent = node.parent();
    if (!parent) return false;
    // boundingBox() is in the parent's space, so the point is taken there first; an entry nested
    // deeper than the layer goes through world space.
    const px::Vec2 inParent =
        parent == &layer ? point : parent->convertToNodeSpace(layer.convertToWorldSpace(point));
    return node.boundingBox().contains(inParent);
}

}  // namespace

px::Node* listEntry(const GameLayer& layer, const ListShape& list, int index) {
    if (index < 0 || index >= list.entryCount) return nullptr;
    // The screens keep a handle to every entry they build, one array per list.
    const auto entryIn = [index](std::span<const px::Handle<px::Sprite>> entries) -> px::Node* {
        return static_cast<std::size_t>(index) < entries.size()
                   ? entries[static_cast<std::size_t>(index)].get()
                   : nullptr;
    };
    switch (list.firstTag) {
        case kTagFirstResultIcon:
            return entryIn(layer.resultIcons);
        case kTagFirstShopRow:
            return entryIn(layer.shopIcons);
        case kTagFirstCatCell:
            return entryIn(layer.catCells);
        default:
            return nullptr;
    }
}

bool listNeedsPlacing(double& placedFor, double scroll) {
    // Exact equality is enough: placedFor is a copy of an earlier scroll, so a list at rest
    // compares equal.
    if (placedFor == scroll) return false;  // never true for kListNotPlaced
    placedFor = scroll;
    return true;
}

int listEntryAt(const GameLayer& layer, const ListShape& list, px::Vec2 point) {
    for (int i = 0; i < list.entryCount; ++i) {
        const px::Node* entry = listEntry(layer, list, i);
        if (entry && covers(*entry, layer, point)) return i;
    }
    return kNone;
}

ListGesture listGestureOf(GameLayer& layer) {
    // The order must follow the members of ListGesture: neighbouring int references swapped by
    // mistake would still compile.
    return {layer.listTouchMode,    layer.listTouchY, layer.listPrevY,   layer.listReleaseY,
            layer.listTouchedIndex, layer.listScroll, layer.listVelocity};
}

ListShape resultsListShape() {
    return {kTagFirstResultIcon, kAchieveCount, kResultsDropAboveY, kResultsMaxScroll};
}

ListShape shopListShape(int itemsOnSale) {
    // Whole rows past the ones that fit without scrolling.
    const int rowsBelow = (itemsOnSale - kShopItemsWithoutScroll) / kIconGridColumns + 1;
    // With six columns, 37 to 42 items give one row below and a limit of 150; the 43rd makes it
    // (43 - 37) / 6 + 1 = 2 rows and 250.
    const double maxScroll = itemsOnSale < kShopItemsWithoutScroll ? 0 : rowsBelow * 100 + 50;
    return {kTagFirstShopRow, kItemCount, kShopDropAboveY, maxScroll};
}

ListShape bookListShape() {
    return {kTagFirstCatCell, kNekoCount, kBookDropAboveY, kBookMaxScroll};
}

bool listShapeOf(int state, ListShape& out) {
    switch (state) {
        case STATE_RESULTS:
            out = resultsListShape();
            return true;
        case STATE_SHOP:
            out = shopListShape(GameLayer::_sellitem);
            return true;
        case STATE_COLLECTION:
            out = bookListShape();
            return true;
        default:
            return false;
    }
}

bool listPressAllowed(const ListGesture& g, int y, const ListShape& shape) {
    // A released or coasting list passes, so a new touch can take it over; a touch exactly at
    // dropAboveY still counts as on the list.
    return g.mode != kListPressed && g.mode != kListDragging && y <= shape.dropAboveY;
}

void listPress(ListGesture& g, int y, int index, bool pressable) {
    g.touchY = y;
    g.velocity = 0;
    g.touchedIndex = index;
    g.mode = index != kNone && pressable ? kListPressed : kListDragging;
}

void listCatch(ListGesture& g, int y) {
    g.velocity = 0;
    g.touchY = y;
    g.mode = kListDragging;
}

ListReleaseResult listRelease(ListGesture& g, int y) {
    switch (g.mode) {
        case kListDragging:
            g.releaseY = y;
            g.mode = kListReleased;
            return ListReleaseResult::Released;
        case kListPressed:
            g.mode = kListIdle;
            return ListReleaseResult::Tap;
        default:
            return ListReleaseResult::None;
    }
}

void listCoast(ListGesture& g, const ListShape& shape) {
    switch (g.mode) {
        case kListDragging:
            g.prevY = g.touchY;
            return;
        case kListReleased:
            // With prevY 300 and releaseY 310 the velocity is -10; the next frame cuts it to
            // -9.905 and the scroll grows by 9.905, the same way the finger was moving it.
            g.velocity = g.prevY - g.releaseY;
            g.mode = kListCoasting;
            return;
        case kListCoasting:
            break;
        default:
            return;
    }
    // Friction brings the speed to rest; one that would pass zero stops.
    if (g.velocity > kListFriction) {
        g.velocity -= kListFriction;
    } else if (g.velocity < -kListFriction) {
        g.velocity += kListFriction;
    } else {
        stop(g);
    }
    g.scroll -= g.velocity;
    if (g.scroll < 0 || g.scroll > shape.maxScroll) {
        g.scroll = std::clamp(g.scroll, 0.0, shape.maxScroll);
        stop(g);
    }
}

namespace list_detail {

ListMoveResult scrollWithFinger(ListGesture& g, int y, const ListShape& shape) {
    g.scroll = std::clamp(g.scroll - (g.touchY - y), 0.0, shape.maxScroll);
    g.touchY = y;
    return ListMoveResult::Scrolled;
}

void startDrag(ListGesture& g, int y) {
    g.mode = kListDragging;
    // Restarting from y discards the distance that turned the press into a drag; otherwise the
    // list would jump by it at the next move.
    g.touchY = y;
}

}  // namespace list_detail

}  // namespace purrlux
