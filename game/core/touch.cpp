// Touch routing: every touch the buttons leave alone reaches the layer, and
// goes by the current screen to its handler, to the petting stroke test, to
// the drag-and-scroll gesture of the three scrolling lists, or to the taps of
// the lists, the cat detail view and the title screen.
#include <cstdlib>
#include <memory>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// A press becomes a drag once the finger has moved this far.
constexpr int kDragDistance = 21;
// A flick in the detail view: farther than this, in fewer frames than that.
constexpr int kFlickDistance = 20;
constexpr int kFlickFrames = 15;

// Shop rows begin to scroll once a seventh row is needed.
constexpr int kShopRowsWithoutScroll = 37;

const px::Vec2 kCursorParked{0, -200};

// What the drag gesture needs to know of one scrolling list.
struct ListScreen {
    int firstTag = 0;
    int entryCount = 0;
    int dropAboveY = 0;  // a touch higher than this is forgotten
    double maxScroll = 0;
};

double shopMaxScroll(int itemsOnSale) {
    if (itemsOnSale < kShopRowsWithoutScroll) return 0;
    return ((itemsOnSale - kShopRowsWithoutScroll) / 6 + 1) * 100 + 50;
}

bool listScreenOf(int state, ListScreen& out) {
    switch (state) {
        case STATE_RESULTS:
            out = {kTagFirstResultIcon, kAchieveCount, 630, 1090};
            return true;
        case STATE_SHOP:
            out = {kTagFirstShopRow, kItemCount, 630, shopMaxScroll(GameLayer::_sellitem)};
            return true;
        case STATE_COLLECTION:
            out = {kTagFirstCatCell, kNekoCount, 817, 7880};
            return true;
        default:
            return false;
    }
}

// Whether the node, as drawn, covers a point of the layer's space.
bool covers(const px::Node& node, const px::Node& layer, px::Vec2 point) {
    const px::Node* parent = node.parent();
    if (!parent) return false;
    const px::Vec2 inParent =
        parent == &layer ? point : parent->convertToNodeSpace(layer.convertToWorldSpace(point));
    return node.boundingBox().contains(inParent);
}

// Touches arrive in design space; everything on screen is laid out in the
// layer's own space, which starts at the visible origin.
px::Vec2 layerPoint(const GameLayer& layer, const px::Touch& touch) {
    return layer.convertToNodeSpace(touch.location);
}

void playOk() {
    px::engine().audio().playEffect(kSoundOk);
}

}  // namespace

void GameLayer::touch_eventset() {
    auto listener = std::make_shared<px::TouchListener>();
    listener->swallow = true;
    listener->onBegan = [this](const px::Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const px::Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const px::Touch& t) { onTouchEnded(t); };
    // No cancel handler: a cancelled touch simply ends nowhere.
    setTouchListener(std::move(listener));
}

bool GameLayer::onTouchBegan(const px::Touch& touch) {
    const px::Vec2 p = layerPoint(*this, touch);
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    switch (_gamestatus) {
        case STATE_MAIN:
            TouchMain(x, y);
            break;
        case STATE_RESULTS:
            TouchResult(x, y);
            break;
        case STATE_SHOP:
            TouchShop(x, y);
            break;
        case STATE_COLLECTION:
            TouchZukan(x, y);
            break;
        case STATE_DETAIL:
            // The detail view measures a flick from here.
            frameCount = 0;
            listTouchY = x;
            break;
        default:
            break;
    }
    return true;  // the layer claims every touch, so it sees the moves and the end
}

void GameLayer::TouchMain(int x, int y) {
    strokeLastX = x;
    strokeDir = 0;
    hiyo_touch(x, y);
}

void GameLayer::onTouchMoved(const px::Touch& touch) {
    const px::Vec2 p = layerPoint(*this, touch);
    if (_gamestatus == STATE_MAIN) {
        nade_check(p.x, p.y);
        return;
    }
    ListScreen list;
    if (!listScreenOf(_gamestatus, list)) return;

    const int y = static_cast<int>(p.y);
    if (listTouchMode == kListPressed) {
        if (y > list.dropAboveY) {
            listTouchMode = kListIdle;
            return;
        }
        bool startDrag = std::abs(listTouchY - y) >= kDragDistance;
        if (!startDrag) {
            int under = kNone;
            for (int i = 0; i < list.entryCount; ++i) {
                const px::Node* entry = childByTag(list.firstTag + i);
                if (entry && covers(*entry, *this, p)) {
                    under = i;
                    break;
                }
            }
            startDrag = under != listTouchedIndex;
        }
        if (!startDrag) return;
        listTouchMode = kListDragging;
        listTouchY = y;
        switch (_gamestatus) {
            case STATE_RESULTS:
                if (cursorAnime) cursorAnime->setPosition(kCursorParked);
                call_frameout(kTagBubble, 1);
                for (int tag = kTagBubbleName; tag <= kTagBubbleText; ++tag) call_frameout(tag, 2);
                break;
            case STATE_SHOP:
                if (cursorAnime) cursorAnime->setPosition(kCursorParked);
                shopmesset(kNone);
                shopSelected = kNone;
                break;
            case STATE_COLLECTION:
                if (px::Node* cell = childByTag(list.firstTag + listTouchedIndex))
                    cell->setColor(px::Color3B::white());
                break;
            default:
                break;
        }
    } else if (listTouchMode == kListDragging) {
        if (y > list.dropAboveY) {
            listTouchMode = kListIdle;
            return;
        }
        listScroll -= listTouchY - y;
        listTouchY = y;
        if (listScroll < 0) listScroll = 0;
        if (listScroll > list.maxScroll) listScroll = list.maxScroll;
    }
}

void GameLayer::onTouchEnded(const px::Touch& touch) {
    const px::Vec2 p = layerPoint(*this, touch);
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);

    if (_gamestatus == STATE_RESULTS || _gamestatus == STATE_SHOP || _gamestatus == STATE_COLLECTION) {
        if (listTouchMode == kListDragging) {
            // The screen's frame handler lets the list coast from here.
            listReleaseY = y;
            listTouchMode = kListReleased;
            return;
        }
        if (listTouchMode != kListPressed) return;
    }

    switch (_gamestatus) {
        case STATE_RESULTS:
            result_bubble(listTouchedIndex);
            listTouchMode = kListIdle;
            break;
        case STATE_SHOP: {
            int row = kNone;
            for (int i = 0; i < kItemCount; ++i) {
                const px::Node* icon = childByTag(kTagFirstShopRow + i);
                if (icon && covers(*icon, *this, p)) {
                    row = i;
                    break;
                }
            }
            if (row != kNone && row == shopSelected) {
                // The second tap buys, if the player can afford it.
                if (items[row].price <= _watnow) shop_buy(row);
            } else if (row != kNone) {
                playOk();
                if (cursorAnime) {
                    if (const px::Node* icon = childByTag(kTagFirstShopRow + row)) {
                        cursorAnime->setPosition(icon->position());
                    }
                }
                shopmesset(row);
                shopSelected = row;
            }
            listTouchMode = kListIdle;
            break;
        }
        case STATE_COLLECTION:
            playOk();
            _gamestatus = STATE_DETAIL;
            syousaiset(listTouchedIndex);
            listTouchMode = kListIdle;
            break;
        case STATE_DETAIL: {
            if (detailBusy) break;
            const int d = std::abs(listTouchY - x);
            if (d > kFlickDistance && frameCount < kFlickFrames) syousai_flick(x > listTouchY ? 0 : 1);
            break;
        }
        case STATE_TITLE:
            if (nekoKindsOwned > 0 && p.y <= kStampMaxY) title_stamp(x, y);
            break;
        default:
            break;
    }
}

}  // namespace purrlux
