// Touch routing: every touch the buttons leave alone reaches the layer, and
// goes by the current screen to its handler, to the petting stroke test, to
// the drag-and-coast gesture of the three scrolling lists (list_gesture.h), or
// to the taps of the lists, the cat detail view and the title screen.
#include <cstdlib>
#include <memory>

#include "game/core/list_gesture.h"
#include "game/core/ui_style.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// A flick in the detail view: farther than this, in fewer frames than that.
constexpr int kFlickDistance = 20;
constexpr int kFlickFrames = 15;

// A press turned into a drag: whatever the press had selected lets go.
void letGoOfPress(GameLayer& layer, const ListShape& list) {
    switch (GameLayer::_gamestatus) {
        case STATE_RESULTS:
            if (layer.cursorAnime) layer.cursorAnime->setPosition(kCursorLetGo);
            layer.call_frameout(kTagBubble, 1);
            for (int tag = kTagBubbleName; tag <= kTagBubbleText; ++tag) layer.call_frameout(tag, 2);
            break;
        case STATE_SHOP:
            if (layer.cursorAnime) layer.cursorAnime->setPosition(kCursorLetGo);
            layer.shopmesset(kNone);
            layer.shopSelected = kNone;
            break;
        case STATE_COLLECTION:
            if (px::Node* cell = listEntry(layer, list, layer.listTouchedIndex))
                cell->setColor(px::Color3B::white());
            break;
        default:
            break;
    }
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
    ListShape list;
    if (!listShapeOf(_gamestatus, list)) return;
    ListGesture gesture = listGestureOf(*this);
    const ListMoveResult moved =
        listMove(gesture, static_cast<int>(p.y), list, [&] { return listEntryAt(*this, list, p); });
    if (moved == ListMoveResult::DragStarted) letGoOfPress(*this, list);
}

void GameLayer::onTouchEnded(const px::Touch& touch) {
    const px::Vec2 p = layerPoint(*this, touch);
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);

    ListShape list;
    if (listShapeOf(_gamestatus, list)) {
        // A released drag coasts in the screen's frame handler; only a tap acts here.
        ListGesture gesture = listGestureOf(*this);
        if (listRelease(gesture, y) != ListReleaseResult::Tap) return;
    }

    switch (_gamestatus) {
        case STATE_RESULTS:
            result_bubble(listTouchedIndex);
            break;
        case STATE_SHOP: {
            // The item under the lifted finger, not the one pressed.
            const int row = listEntryAt(*this, list, p);
            if (row != kNone && row == shopSelected) {
                // The second tap buys, if the player can afford it.
                if (items[row].price <= _watnow) shop_buy(row);
            } else if (row != kNone) {
                playOk();
                if (cursorAnime) {
                    if (const px::Node* icon = listEntry(*this, list, row)) {
                        cursorAnime->setPosition(icon->position());
                    }
                }
                shopmesset(row);
                shopSelected = row;
            }
            break;
        }
        case STATE_COLLECTION:
            if (catsStillComing()) break;
            playOk();
            _gamestatus = STATE_DETAIL;
            syousaiset(listTouchedIndex);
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
