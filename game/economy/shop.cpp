// The shop: the grid of items on sale sorted by price, select with a first
// tap and buy with a second, the description lines and the hint ticker, the
// scrolling grid, and what each purchase does to the outputs, the chick and
// the backgrounds.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/core/list_gesture.h"
#include "game/core/screen_parts.h"
#include "game/core/ui_style.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/economy/shop_rules.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kTagBoard = kTagShopBoard;
constexpr int kTagHint = kTagShopHint;
constexpr int kTagFirstLine = kTagFirstShopLine;
constexpr int kLineCount = 4;
constexpr int kTagFirstIcon = kTagFirstShopRow;

constexpr float kHintY = 795;
constexpr double kHintSeconds = 15;
constexpr const char* kBuySound = "sound/shop.mp3";
constexpr const char* kHintText = "アイテムのアイコンを２回タップすると購入できるよ！";
constexpr const char* kNameCaption = "アイテム名：";
constexpr const char* kPriceCaption = "購入ワット：";
constexpr const char* kBlankLine = "　";

constexpr px::Color3B kTooDear{127, 127, 127};
constexpr px::Color3B kSwellTint{230, 230, 0};
// The spot is below the visible area. Icons without a slot on the grid stay here, because
// place_shopitems moves only the ones that are listed.
const px::Vec2 kIconParked{0, -500};

bool isItem(int i) {
    return i >= 0 && i < kItemCount;
}

// The label starts one screen width right of the middle and ends one width left of it, so a run
// covers two widths. On a screen 640 wide it goes from 960 to -320 in 15 seconds.
px::ActionPtr hintRun(float w) {
    return px::moveTo(kHintSeconds, {w / 2 - w, kHintY});
}

// A label that is not on the layer is skipped, so this does no harm when the shop's lines are
// absent.
void setLines(GameLayer& g, const std::string (&texts)[kLineCount]) {
    for (int k = 0; k < kLineCount; ++k) {
        if (auto* line = g.childByTagAs<px::Label>(kTagFirstLine + k)) line->setString(texts[k]);
    }
}

}  // namespace

// ---- opening and closing ------------------------------------------------------------

void GameLayer::midAction2() {
    _gamestatus = STATE_SHOP;
    shopSelected = kNone;
    showSubview();

    addTopFrame(*this, "topframe.png");

    showItemLabel();
    listTouchMode = kListIdle;
    listScroll = 0;
    listPlacedFor = kListNotPlaced;
    // The order matters: showItem makes the icons, shopsort fills shopOrder, and place_shopitems
    // needs both to put icons into slots.
    showItem();
    shopsort();
    place_shopitems();
    // The list has just been sorted, so a pending new-item flag is used up. Left set, it would
    // make the first update_shop sort again and reset the selection.
    shopNewItemFlag = false;

    for (int i = 0; i < kItemCount; ++i) call_fadein(kTagFirstIcon + i, 1, kFadeSeconds);
    call_fadein(kTagBoard, 1, kFadeSeconds);
    call_fadein(kTagHint, 1, kFadeSeconds);
    setLines(*this, {kNameCaption, kPriceCaption, " ", " "});
    for (int k = 0; k < kLineCount; ++k) call_fadein(kTagFirstLine + k, 1, kFadeSeconds);
}

void GameLayer::shop_back() {
    sub_back();
    _gamestatus = STATE_MAIN;
    for (int i = 0; i < kItemCount; ++i) removeChildByTag(kTagFirstIcon + i, true);
    removeChildByTag(kTagBoard, true);
    // One loop clears the hint and the description lines, which relies on the hint's tag being
    // lower than the first line's. Any other child tagged between them would go too.
    for (int tag = kTagHint; tag < kTagFirstLine + kLineCount; ++tag) removeChildByTag(tag, true);
    if (cursorAnime) cursorAnime->setPosition(kCursorParked);
}

void GameLayer::showItemLabel() {
    const float w = visibleSize.width;
    if (!childByTag(kTagBoard)) {
        std::shared_ptr<px::Sprite> board = px::Sprite::createWithFrameName("blackboard.png");
        board->setPosition(w / 2, kHintY);
        board->setScaleY(0.5f);
        board->setOpacity(0);
        addChild(board, kZSubLabel, kTagBoard);
    }
    if (!childByTag(kTagHint)) {
        std::shared_ptr<px::Label> hint = px::Label::createWithBMFont(kBitmapFont, kHintText);
        hint->setScale(0.5f);
        hint->setColor({255, 255, 0});
        hint->setPosition(w / 2 + w, kHintY);
        hint->setOpacity(0);
        addChild(hint, kZSubLabel, kTagHint);
        shopHint = hint;
        // The width is captured by value, so the builder does not depend on this call's local
        // variables.
        shopTickerRun.runOn(*hint, [w] { return hintRun(w); });
    }
    const char* const texts[kLineCount] = {kNameCaption, kPriceCaption, kBlankLine, kBlankLine};
    for (int k = 0; k < kLineCount; ++k) {
        if (childByTag(kTagFirstLine + k)) continue;
        std::shared_ptr<px::Label> line = px::Label::createWithBMFont(kBitmapFont, texts[k]);
        line->setScale(0.49f);
        line->setAnchorPoint({0, 0});
        line->setAlignment(px::TextHAlign::Left);
        // The four lines go downwards, 30 apart: 914, 884, 854 and 824. They start transparent,
        // and midAction2 fades them in.
        line->setPosition(w / 2 - 280, 914.0f - 30.0f * static_cast<float>(k));
        line->setOpacity(0);
        addChild(line, kZSubLabel, kTagFirstLine + k);
    }
}

// Handles and tags follow the item's index, never its place in the price order, so sorting does
// not disturb them. New icons start below the screen, and place_shopitems brings up those on sale.
void GameLayer::showItem() {
    for (int i = 0; i < kItemCount; ++i) {
        if (shopIcons[i]) continue;
        std::shared_ptr<px::Sprite> icon = px::Sprite::createWithFrameName(itemIconNames[i] + ".png");
        const int row = i / kIconGridColumns;  // whole rows
        icon->setPosition(70 + kIconGridSpacing * static_cast<float>(i % kIconGridColumns),
                          -200 - kIconGridSpacing * static_cast<float>(row));
        addChild(icon, kZListEntry, kTagFirstIcon + i);
        shopIcons[i] = icon;
    }
}

void GameLayer::shopsort() {
    shopSortOrder(items, shopOrder, shopPrices);
    listPlacedFor = kListNotPlaced;  // the icons change places
}

// Slot k shows the item at shopOrder[k], so shopsort must have run since the sale list last
// changed. The clamp keeps k within the item table whatever the sale count says. Icons of unlisted
// items are not moved, so a caller that shrinks the list has to park them first.
void GameLayer::place_shopitems() {
    const float w = visibleSize.width;
    const int shown = std::clamp<int>(_sellitem, 0, kItemCount);
    for (int k = 0; k < shown; ++k) {
        const int item = shopOrder[k];
        if (!isItem(item)) continue;  // a sale count above the items really on sale
        if (px::Sprite* icon = shopIcons[item].get()) icon->setPosition(iconGridPlace(w, k, listScroll));
    }
}

// ---- the description ----------------------------------------------------------------

void GameLayer::shopmesset(int item) {
    if (!isItem(item)) {
        setLines(*this, {kNameCaption, kPriceCaption, kBlankLine, kBlankLine});
        return;
    }
    const Item& row = items[item];
    // The formatted price is left in numberText and read at the end, so no other number may be
    // formatted in between.
    insComma(numberStyle, row.price, 0);
    std::string subject = kItemUnsetText;
    std::string effect = kItemUnsetText;
    if (row.target != kItemTargetUnset) {
        // A target outside the table gets a blank subject and no format text. itemEffectLine copes
        // with the missing text, and ops that need no format still describe themselves.
        const bool known = row.target >= 0 && row.target < kItemTargetCount;
        subject = known && itemSubjects[row.target] ? itemSubjects[row.target] : " ";
        effect = itemEffectLine(row, known ? itemEffectTexts[row.target] : nullptr);
    }
    setLines(*this, {kNameCaption + row.name, kPriceCaption + numberText, subject, effect});
}

// ---- every frame in the shop --------------------------------------------------------

void GameLayer::update_shop() {
    const float w = visibleSize.width;
    // The tint is renewed every frame because the watts change while the shop is open. A price
    // equal to the watts in hand counts as affordable, matching the test in shop_buy.
    for (int i = 0; i < kItemCount; ++i) {
        if (px::Sprite* icon = shopIcons[i].get())
            icon->setColor(items[i].price <= _watnow ? kWhite : kTooDear);
    }

    // The run ends exactly at this position, so the comparison must include equality. The label
    // then jumps back to the right edge and starts again.
    if (px::Label* hint = shopHint.get(); hint && hint->position().x <= w / 2 - w) {
        hint->setPosition(w / 2 + w, kHintY);
        shopTickerRun.runOn(*hint, [w] { return hintRun(w); });
    }

    // An achievement unlocked while the shop is open raises this flag. Sorting can put a different
    // item in each slot, so the selection, the description and any drag under way are dropped with
    // the old order. shopsort also marks the grid as not placed, which leads to the placing at the
    // end of this frame.
    if (shopNewItemFlag) {
        shopsort();
        shopNewItemFlag = false;
        if (cursorAnime) cursorAnime->setPosition(kCursorLetGo);
        shopmesset(kNone);
        listTouchMode = kListIdle;
        listVelocity = 0;
        shopSelected = kNone;
    }

    ListGesture gesture = listGestureOf(*this);
    // Coasting comes before the placing check, so a scroll made in this frame is shown in this
    // frame.
    listCoast(gesture, shopListShape(_sellitem));

    if (listNeedsPlacing(listPlacedFor, listScroll)) place_shopitems();
}

// ---- touches ----------------------------------------------------------------------

void GameLayer::TouchShop(int x, int y) {
    ListGesture gesture = listGestureOf(*this);
    const ListShape list = shopListShape(_sellitem);
    if (!listPressAllowed(gesture, y, list)) return;
    const int touched = listEntryAt(*this, list, {static_cast<float>(x), static_cast<float>(y)});
    listPress(gesture, y, touched, true);
}

// ---- buying ------------------------------------------------------------------------

void GameLayer::shop_buy(int item) {
    // The index test must come first, since the others read the table. Once an item is bought, a
    // repeated call does nothing. With 100 watts, a price of 100 is accepted and leaves 0.
    if (!isItem(item) || !items[item].onSale || items[item].bought || items[item].price > _watnow) return;
    Item& row = items[item];
    px::engine().audio().playEffect(kBuySound, false);
    _watnow -= row.price;
    row.bought = true;
    // Keeps the sale count in step with the flags, as the bought item no longer counts. It stops
    // at zero if the two disagreed.
    _sellitem = static_cast<std::int16_t>(std::max(0, _sellitem - 1));
    shopmesset(kNone);

    // One batch: a process killed half-way keeps all of the purchase or none.
    // The outputs are recomputed before the keys are written, so the saved
    // per-tap and per-second values include what was just bought.
    px::KeyValueStore& kv = px::engine().store();
    kv.beginBatch();
    apply_item(item);
    recalcOutput();
    item_effect_save(item);
    kv.commitBatch();

    if (misecLabel) {
        insComma(numberStyle, _plussec, 1);
        misecLabel->setString(kPerSecondPrefix + numberText);
        // The swell starts only from the idle state, so a quick second purchase updates the number
        // without restarting the animation. The label is raised above the sub-screen so that it
        // can be seen over the shop.
        if (purchaseCountsUp(row.target) && misecState == kMisecIdle) {
            misecLabel->setLocalZOrder(kZOverSubScreen);
            misecLabel->runAction(px::sequence({
                px::scaleTo(0.1, 0.68f),
                px::spawn({px::scaleTo(0.1, 1.25f), px::tintTo(0.1, kSwellTint)}),
            }));
            misecState = kMisecSwelling;
            misecWave = 0;
        }
    }

    shopsort();
    // Every icon is parked before the rest are placed, otherwise the bought one would stay on the
    // grid. If the second of three is bought, the third moves into its slot and would share it
    // with the old icon.
    for (const px::Handle<px::Sprite>& handle : shopIcons) {
        if (px::Sprite* icon = handle.get()) icon->setPosition(kIconParked);
    }
    place_shopitems();
    shopNewItemFlag = false;
    if (cursorAnime) cursorAnime->setPosition(kCursorParked);
    shopSelected = kNone;
}

// Changes only the fields in memory; shop_buy recomputes the outputs and saves afterwards. A
// target that matches no branch has no effect.
void GameLayer::apply_item(int item) {
    const Item& row = items[item];
    const int t = row.target;
    if (t >= 0 && t <= ITEM_TARGET_FACILITY_LAST) {
        // Additive bonuses sum, and every other op multiplies. Starting from a factor of 1,
        // purchases of 2 and 3 give 6.
        if (row.op == 0)
            bonusAdd[t] += row.value;
        else
            bonusMul[t] *= row.value;
    } else if (t == ITEM_TARGET_CHICK_REWARD) {
        hiyoMul *= row.value;
    } else if (t == ITEM_TARGET_CHICK_RATE) {
        hiyoRate *= row.value;
    } else if (t >= ITEM_TARGET_BACKGROUND_FIRST && t <= ITEM_TARGET_BACKGROUND_LAST) {
        // Background targets run from 12 to 17, so they set entries 1 to 6 and a purchase never
        // touches entry 0. item_effect_save uses the same offset, and the two must stay equal.
        bgOwned[t - 11] = true;
    } else if (t == ITEM_TARGET_ALL_OUTPUT) {
        bonusAll += row.value;
    } else if (t >= ITEM_TARGET_PER_LEVEL_FIRST && t - ITEM_TARGET_PER_LEVEL_FIRST < kShisetsuCount) {
        bonusPerLevel[t - ITEM_TARGET_PER_LEVEL_FIRST] += row.value;
    }
}

// Sorts targets much as apply_item does, so that the changed bonus is written along with the item.
// It must run after apply_item, inside the batch opened by shop_buy.
void GameLayer::item_effect_save(int item) {
    const int t = items[item].target;
    if (t >= 0 && t <= ITEM_TARGET_FACILITY_LAST) {
        item_save2(item, t);
    } else if (t == ITEM_TARGET_CHICK_REWARD || t == ITEM_TARGET_CHICK_RATE) {
        item_save(item);
        hiyo_save();
    } else if (t >= ITEM_TARGET_BACKGROUND_FIRST && t <= ITEM_TARGET_BACKGROUND_LAST) {
        item_save(item);
        bg_save(t - 11);
    } else if (t >= ITEM_TARGET_PER_LEVEL_FIRST) {
        item_save3(item, t - ITEM_TARGET_PER_LEVEL_FIRST);
    } else {
        item_save(item);
    }
}

}  // namespace purrlux
