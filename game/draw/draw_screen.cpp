// The draw screen: three draw buttons with their prices, the collection
// badge and the book button; the confirmation popup; the confirmed draw that
// hands over to the draw animation; and the switch to the collection book
// and back.
#include <ctime>
#include <string>
#include <vector>

#include "game/core/screen_parts.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/draw/draw_rules.h"
#include "game/draw/draw_ui.h"
#include "px/engine.h"

namespace purrlux {

using namespace drawui;

namespace {
// Popup tags run without gaps: the name, three guide lines, then the price. fadePopupLabels walks
// that range, so a new label needs a tag inside it.
constexpr int kTagPopupLastGuide = kTagFirstPopupLine + 3;  // the third guide line
constexpr int kTagPopupPrice = kTagFirstPopupLine + 4;
constexpr int kTagLastCatCell = kTagFirstCatCell + kNekoCount - 1;

constexpr const char* kPricePrefix = "１回：";
constexpr const char* kAllOwnedWarning = "出現中のねこはすでに持っています";
constexpr const char* kConfirmText = "ガチャる！";

// Rows follow the DrawKind values, since showGacha indexes them with the same k it uses for prices
// and actions.
const char* const kDrawButtonFrames[kGachaKindCount][2] = {
    {"gacha_futu_on.png", "gacha_futu_off.png"},
    {"gacha_premium_on.png", "gacha_premium_off.png"},
    {"gacha_kikan_on.png", "gacha_kikan_off.png"},
};
const char* const kDrawActions[kGachaKindCount] = {"gachaAction0", "gachaAction1", "gachaAction2"};

// Gives null while there is no button menu, so callers have to check the result before using it.
px::MenuItem* drawButton(GameLayer& g, int kind) {
    return g.gachaButtonMenu ? g.drawButtons[kind].get() : nullptr;
}

void setAffordable(px::MenuItem* item, bool on) {
    if (!item) return;
    item->setColor(on ? kWhite : kGreyedOut);
    item->setEnabled(on);
}

std::string priceText(GameLayer& g, double price) {
    // insComma is called for its effect on numberText, which has to be read before another number
    // is formatted.
    g.insComma(g.numberStyle, price, 0);
    return kPricePrefix + g.numberText;
}

// The watts group and the back button move together when the book opens
// over the draw screen (up) and when it closes (down).
void moveWattsGroup(GameLayer& g, float dy) {
    // moveBy is relative, so the 160 up in gachaAction3 and the 160 down in zukan_to_gacha must
    // cancel out, or the group would drift with each visit to the book.
    for (px::Node* node :
         {g.childByTag(kTagBlackboard), static_cast<px::Node*>(g.watLabel.get()),
          static_cast<px::Node*>(g.thunderAnime.get()), static_cast<px::Node*>(g.misecLabel.get()),
          static_cast<px::Node*>(g.subBackMenu.get())}) {
        if (node) node->runAction(px::moveBy(0.2, {0, dy}));
    }
    if (px::Node* board = g.childByTag(kTagBlackboard)) board->setLocalZOrder(kZOverSubScreen);
    // Off while the group moves; gachaAc3_cback turns it on again after the way up and gacha_open
    // after the way down.
    setMenuEnabled(g.subBackMenu.get(), false);
}

// The popup's labels fade in or out with it.
void fadePopupLabels(GameLayer& g, bool in) {
    if (!g.popupBoard) return;
    for (int tag = kTagFirstPopupLine; tag <= kTagPopupPrice; ++tag) {
        if (px::Node* l = g.popupBoard->childByTag(tag))
            l->runAction(in ? px::fadeIn(0.2) : px::fadeOut(0.2));
    }
}

// Starts the popup's exit but removes nothing. Both menus are disabled first so that a tap during
// the animation cannot confirm or close a second time. The back menu's own exit is left to the
// callers, because gachapop_close chains its cleanup to it.
void dropPopup(GameLayer& g) {
    setMenuEnabled(g.popupBackMenu.get(), false);
    setMenuEnabled(g.popupMenu.get(), false);
    if (g.popupBoard) g.popupBoard->runAction(dropOut());
    if (g.popupMenu) g.popupMenu->runAction(dropOut());
    fadePopupLabels(g, false);
    if (g.subBackMenu) g.subBackMenu->runAction(px::fadeIn(0.2));
}

void addPopupLabel(px::Node& board, const std::shared_ptr<px::Label>& l, px::Vec2 at, int tag) {
    l->setPosition(at);
    // Starts invisible; fadePopupLabels brings the label in together with the rising board.
    l->setOpacity(0);
    board.addChild(l, 0, tag);
}

// Whether every limited cat of today is collected already.
bool allLimitedOwned(const GameLayer& g) {
    // Counts today's cats found in ownedList and compares with limitedNowCount: two owned out of
    // three gives false. With no limited cat today, 0 equals 0 and the result is true.
    int owned = 0;
    for (int i = 0; i < g.limitedNowCount && i < 10; ++i) {
        const int cat = g.limitedNow[i];
        for (int k = 0; k < g.nekoKindsOwned && k < kNekoCount; ++k) {
            if (g.ownedList[k] == cat) {
                ++owned;
                break;
            }
        }
    }
    return owned == g.limitedNowCount;
}

}  // namespace

// Entry to the draw screen. While cats are still coming it returns before anything changes.
// showGacha has to run before the animations below, which work on the buttons, book menu and ball
// it creates.
void GameLayer::gacha_gamen() {
    if (catsStillComing()) return;
    _gamestatus = STATE_DRAW;
    showSubview();
    addTopFrame(*this, "gentei_frame.png");

    const std::tm local = px::engine().platform().localTime(px::engine().platform().now());
    todayDay = local.tm_mday;
    // tm_mon counts from 0, while the calendar rules use months 1 to 12.
    todayMonth = local.tm_mon + 1;
    gacha_init();
    showGentei();
    showGacha();

    for (int i = 0; i < kGachaKindCount; ++i) {
        px::MenuItem* item = drawButton(*this, i);
        if (!item) continue;
        // The buttons start 70, 140 and 210 to the right of their laid-out place and slide back by
        // the same amount, each starting 0.05 s after the one before.
        const float shift = static_cast<float>((i + 1) * 70);
        item->setPositionX(item->position().x + shift);
        item->setOpacity(0);
        item->runAction(
            px::sequence({px::delay(0.05 * i), px::spawn({px::moveBy(0.2, {-shift, 0}), px::fadeIn(0.2)})}));
    }
    if (gachaZukanMenu) {
        gachaZukanMenu->setOpacity(0);
        gachaZukanMenu->runAction(px::fadeIn(0.2));
    }
    if (gachaBall) {
        gachaBall->setOpacity(0);
        // With nothing collected the ball stays invisible, since its badge would have no number to
        // show.
        if (nekoKindsOwned != 0) gachaBall->runAction(px::fadeIn(0.2));
    }

    // The pending flag is cleared once the guide is shown, so later visits skip it until something
    // sets it again.
    if (gachaGuidePending) {
        infoBoardOpen = true;
        showInfo(kBoardDrawGuide);
        gachaGuidePending = false;
    }
}

void GameLayer::showGacha() {
    const float w = visibleSize.width;
    std::vector<std::shared_ptr<px::MenuItem>> items;
    for (int k = 0; k < kGachaKindCount; ++k) {
        std::shared_ptr<px::MenuItemSprite> item =
            button(kDrawButtonFrames[k][0], kDrawButtonFrames[k][1], kDrawActions[k], [this, k] {
                if (k == 0) gachaAction0();
                if (k == 1) gachaAction1();
                if (k == 2) gachaAction2();
            });
        item->setTag(kTagFirstDrawButton + k);
        drawButtons[k] = item;
        // The price is drawn twice: a black copy, and the text itself 5 to the left and 5 up. Kind
        // k uses tags 2k and 2k + 1 above kTagFirstDrawPrice, so kind 1 has offsets 2 and 3;
        // gacha_priceset relies on that to update both.
        std::shared_ptr<px::Label> shadow = label("", 0.7f);
        shadow->setColor(kBlack);
        shadow->setPosition(283, 40);
        item->addChild(shadow, 0, kTagFirstDrawPrice + 2 * k);
        std::shared_ptr<px::Label> text = label("", 0.7f);
        text->setPosition(278, 45);
        item->addChild(text, 0, kTagFirstDrawPrice + 2 * k + 1);
        items.push_back(item);
    }
    std::shared_ptr<px::Menu> menu = px::Menu::create(items);
    menu->alignItemsVerticallyWithPadding(3);
    menu->setPosition(w / 2, 405);
    addChild(menu, kZSubBackground);
    gachaButtonMenu = menu;

    // Must follow the assignment of gachaButtonMenu, because drawButton gives null without it and
    // the prices would stay blank.
    gacha_priceset();

    std::shared_ptr<px::Menu> zukan =
        menuOf(button("btn_zukan_on.png", "btn_zukan_off.png", "gachaAction3", [this] { gachaAction3(); }),
               {w / 2, 85});
    addChild(zukan, kZSubBackground);
    gachaZukanMenu = zukan;

    std::shared_ptr<px::Sprite> ball = px::Sprite::createWithFrameName("ball_3.png");
    ball->setPosition(w / 2 + 170, 130);
    addChild(ball, kZSubBackground);
    gachaBall = ball;
    std::shared_ptr<px::Label> count =
        label(nekoKindsOwned != 0 ? std::to_string(nekoKindsOwned) : " ", 0.5f);
    count->setPosition(44, 34);
    ball->addChild(count, 0, kTagBadgeCount);
}

// Refreshes gachaPrices for all kinds first, so the prices are right even when the buttons do not
// exist. The popup and update_gacha read the same array.
void GameLayer::gacha_priceset() {
    const double counts[kGachaKindCount] = {gachaCount1, gachaCount2, gachaCount3};
    for (int k = 0; k < kGachaKindCount; ++k) gachaPrices[k] = drawPrice(k, counts[k]);
    for (int k = 0; k < kGachaKindCount; ++k) {
        px::MenuItem* item = drawButton(*this, k);
        if (!item) continue;
        const std::string text = priceText(*this, gachaPrices[k]);
        for (int tag : {kTagFirstDrawPrice + 2 * k, kTagFirstDrawPrice + 2 * k + 1}) {
            if (auto* l = item->childByTagAs<px::Label>(tag)) l->setString(text);
        }
        // Only switches buttons off; update_gacha switches them on again when the watts suffice.
        if (gachaPrices[k] > _watnow) setAffordable(item, false);
    }
}

void GameLayer::update_gacha() {
    if (gachaBall) {
        // The second modulo keeps the index in range for a negative phase: with a table of 8,
        // phase -3 becomes entry 5.
        const int p = ((bobPhase % kBobTableSize) + kBobTableSize) % kBobTableSize;
        gachaBall->setPositionY(static_cast<float>(130 + 1.5 * bobTable[p]));
    }
    setAffordable(drawButton(*this, DRAW_NORMAL), gachaPrices[DRAW_NORMAL] <= _watnow);
    setAffordable(drawButton(*this, DRAW_PREMIUM), gachaPrices[DRAW_PREMIUM] <= _watnow);
    // Besides the price, a limited draw needs a limited cat today, as its pool would otherwise be
    // empty.
    setAffordable(drawButton(*this, DRAW_LIMITED),
                  limitedNowCount != 0 && gachaPrices[DRAW_LIMITED] <= _watnow);
}

void GameLayer::gachaAction0() {
    showGachapop(DRAW_NORMAL);
}
void GameLayer::gachaAction1() {
    showGachapop(DRAW_PREMIUM);
}
void GameLayer::gachaAction2() {
    showGachapop(DRAW_LIMITED);
}

// Builds the confirmation popup over the draw screen and stores the kind in gachaKind, which
// go_gacha reads later. The range check comes first because kind indexes the names, guide texts
// and prices.
void GameLayer::showGachapop(int kind) {
    if (kind < 0 || kind >= kGachaKindCount) return;
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    if (subBackMenu) subBackMenu->runAction(px::fadeOut(0.2));
    // The menus underneath are disabled while the popup is open, so taps cannot reach them;
    // gachaclose_cback enables them again.
    setMenuEnabled(subBackMenu.get(), false);
    setMenuEnabled(gachaButtonMenu.get(), false);
    setMenuEnabled(gachaZukanMenu.get(), false);
    gachaKind = kind;

    std::shared_ptr<px::MenuItemSprite> backItem =
        button("backbutton1.png", "backbutton2.png", "gachapop_close", [this] { gachapop_close(); });
    backItem->setTag(kTagBackItem);
    std::shared_ptr<px::Menu> back = menuOf(backItem, {w / 2 + 260, 620});
    back->setOpacity(0);
    // The back and confirm menus both start disabled, and gachapop_cback enables them when the 0.2
    // s fade ends, so a tap cannot close or confirm a popup still coming in.
    back->setEnabled(false);
    addChild(back, kZBackButton);
    popupBackMenu = back;
    back->runAction(px::sequence({px::fadeIn(0.2), px::callFunc([this] { gachapop_cback(); })}));

    std::shared_ptr<px::Sprite> board = px::Sprite::createWithFrameName("popup.png");
    board->setPosition(w / 2, 385);
    board->setOpacity(0);
    addChild(board, kZSubCover);
    popupBoard = board;
    addPopupLabel(*board, label(gachaNames[kind], 0.7f), {300, 350}, kTagFirstPopupLine);
    const float guideY[3] = {275, 243, 211};
    for (int i = 0; i < 3; ++i) {
        // The guide texts lie in groups of three per kind: kind 1 uses entries 3, 4 and 5.
        std::shared_ptr<px::Label> guide = leftLabel(gachaGuideTexts[3 * kind + i], 0.56f);
        guide->setColor(kYellow);
        addPopupLabel(*board, guide, {36, guideY[i]}, kTagFirstPopupLine + 1 + i);
    }
    // The warning takes over the third guide line instead of adding a label, so this must come
    // after the loop that creates it.
    if (kind == DRAW_LIMITED && allLimitedOwned(*this)) {
        if (auto* warn = board->childByTagAs<px::Label>(kTagPopupLastGuide)) {
            warn->setColor(kRed);
            warn->setString(kAllOwnedWarning);
        }
    }
    addPopupLabel(*board, label(priceText(*this, gachaPrices[kind]), 0.65f), {300, 155}, kTagPopupPrice);

    std::shared_ptr<px::MenuItemSprite> confirm =
        button("btn_option_on.png", "btn_option_off.png", "go_gacha", [this] { go_gacha(); });
    std::shared_ptr<px::Label> text = label(kConfirmText, 0.6f);
    text->setPosition(124, 45);
    confirm->addChild(text);
    std::shared_ptr<px::Menu> confirmMenu = menuOf(confirm, {w / 2, 250});
    confirmMenu->setOpacity(0);
    confirmMenu->setEnabled(false);
    addChild(confirmMenu, kZSubCover);
    popupMenu = confirmMenu;

    // The confirm menu is a child of the layer, not of the board, so it needs its own rise to move
    // along with it.
    board->runAction(riseIn());
    confirmMenu->runAction(riseIn());
    fadePopupLabels(*this, true);
}

void GameLayer::gachapop_cback() {
    setMenuEnabled(popupBackMenu.get(), true);
    setMenuEnabled(popupMenu.get(), true);
}

// Used by the back button and by go_gacha when a draw gives nothing. The nodes stay until the back
// menu's exit ends, and its callback then removes them.
void GameLayer::gachapop_close() {
    px::engine().audio().playEffect(kSoundOk, false);
    dropPopup(*this);
    if (popupBackMenu) {
        popupBackMenu->runAction(px::sequence({dropOut(), px::callFunc([this] { gachaclose_cback(); })}));
    }
}

// Undoes showGachapop: the popup's nodes go, and the three menus it disabled work again.
void GameLayer::gachaclose_cback() {
    remove(popupBackMenu.get());
    remove(popupBoard.get());
    remove(popupMenu.get());
    setMenuEnabled(subBackMenu.get(), true);
    setMenuEnabled(gachaButtonMenu.get(), true);
    setMenuEnabled(gachaZukanMenu.get(), true);
}

void GameLayer::go_gacha() {
    if (gachaKind < 0 || gachaKind >= kGachaKindCount) return;
    // The drawn cat (and an evolution's) must be there to be shown: nothing
    // is charged until it is.
    if (catsStillComing()) return;
    // The rules first: a draw with nothing to pick from (no limited cat
    // today, however the popup was reached) costs nothing and the popup just
    // closes.
    if (!gacha_confirm()) {
        // gachapop_close plays the sound itself, so this branch returns before the effect below
        // would play it a second time.
        gachapop_close();
        return;
    }
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    gachaStep = 0;
    gachaSoundIndex = 0;
    _gamestatus = STATE_DRAWING;

    // gachapop_close is not used here, as its callback would enable the draw screen's menus again
    // while the draw animation is starting.
    dropPopup(*this);
    if (popupBackMenu) popupBackMenu->runAction(dropOut());

    std::shared_ptr<px::Sprite> backdrop = px::Sprite::create("bg/bg02.png");
    backdrop->setPosition(w / 2, 480);
    backdrop->setColor(kBlack);
    backdrop->setOpacity(0);
    addChild(backdrop, kZDrawStage);
    gachaBackdrop = backdrop;
    // The next step waits until the backdrop has finished its 0.3 s fade and covers what lies
    // behind it.
    backdrop->runAction(px::sequence({px::fadeIn(0.3), px::callFunc([this] { go_gacha_cback(); })}));

    std::shared_ptr<px::Sprite> header = px::Sprite::create(topGachaNames[gachaKind] + ".png");
    header->setPosition(w / 2, 1073);
    header->setColor({0, 0, 1});
    header->setOpacity(0);
    addChild(header, kZDrawHeader);
    gachaHeader = header;
    header->runAction(px::fadeIn(0.05));

    if (px::Node* peeking = childByTag(kTagPeekingCat)) {
        peeking->stopAllActions();
        showNekowindow();
    }
    njson_manage(gachaResult);
}

// Opens the collection book over the draw screen. The old widgets fade for 0.2 s and are removed
// by gachaAc3_cback, while the book's own cells are created at once; zukan_to_gacha is the way
// back.
void GameLayer::gachaAction3() {
    if (catsStillComing()) return;
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    _gamestatus = STATE_COLLECTION;
    setScreenCaption(*this, screenTitles[STATE_COLLECTION]);

    remove(subCover.get());
    std::shared_ptr<px::Sprite> cover = px::Sprite::create(backgroundFile(*this, "_cover2"));
    cover->setPosition(w / 2, 880);
    addChild(cover, kZSubCover);
    cover->runAction(px::tintTo(0.2, kDimmed));
    subCover = cover;
    remove(topFrame.get());
    if (subBg)
        subBg->runAction(
            px::sequence({px::tintTo(0.2, kDimmed), px::callFunc([this] { gachaAc3_cback(); })}));

    if (gachaButtonMenu) {
        gachaButtonMenu->runAction(px::fadeOut(0.2));
        for (int k = 0; k < kGachaKindCount; ++k) {
            // Disabled one by one, so a draw cannot be started while the menu is fading out.
            if (px::MenuItem* item = drawButton(*this, k)) item->setEnabled(false);
        }
    }
    if (gachaZukanMenu) {
        gachaZukanMenu->runAction(px::fadeOut(0.2));
        gachaZukanMenu->setEnabled(false);
    }
    if (gachaBall) gachaBall->runAction(px::fadeOut(0.2));
    removeGentei();
    moveWattsGroup(*this, 160);

    // Clears position, touch mode and speed left from an earlier visit, so the list does not open
    // part-way down or still moving.
    listScroll = 0;
    listTouchMode = 0;
    listVelocity = 0;
    showZukanButton();
}

void GameLayer::gachaAc3_cback() {
    remove(gachaButtonMenu.get());
    remove(gachaZukanMenu.get());
    remove(gachaBall.get());
    setMenuEnabled(subBackMenu.get(), true);
}

// Returns from the book. gachaAction3 and its callback removed the draw widgets and the top frame,
// so they are built anew here, and the cover is swapped by gacha_open once the tint back to white
// has finished.
void GameLayer::zukan_to_gacha() {
    px::engine().audio().playEffect(kSoundOk, false);
    _gamestatus = STATE_DRAW;
    setScreenCaption(*this, screenTitles[STATE_DRAW]);
    if (subCover) subCover->runAction(px::tintTo(0.2, kWhite));
    if (subBg)
        subBg->runAction(px::sequence({px::tintTo(0.2, kWhite), px::callFunc([this] { gacha_open(); })}));
    addTopFrame(*this, "gentei_frame.png");
    moveWattsGroup(*this, -160);
    // Clears the book's cells by tag over the whole range, both ends included.
    for (int tag = kTagFirstCatCell; tag <= kTagLastCatCell; ++tag) removeChildByTag(tag, true);
    showGentei();
    showGacha();
    // gacha_gamen hides an empty ball as part of its fade-in, which does not run on this path, so
    // it is hidden here.
    if (nekoKindsOwned == 0 && gachaBall) gachaBall->setOpacity(0);
}

// Replaces the book's "_cover2" image with the "_cover" one and its frame, and only then lets the
// back button work again.
void GameLayer::gacha_open() {
    const float w = visibleSize.width;
    remove(subCover.get());
    std::shared_ptr<px::Sprite> cover = px::Sprite::create(backgroundFile(*this, "_cover"));
    cover->setPosition(w / 2, 810);
    cover->setOpacity(0);
    addChild(cover, kZSubCover);
    std::shared_ptr<px::Sprite> frame = px::Sprite::createWithFrameName("topframe.png");
    frame->setPosition(320, 203);
    cover->addChild(frame);
    cover->runAction(px::fadeIn(0.1));
    subCover = cover;
    setMenuEnabled(subBackMenu.get(), true);
}

// sub_back runs before _gamestatus changes, so it still sees the state being left. The widgets
// made by showGacha are then removed, along with the limited-cat display and the top frame.
void GameLayer::gacha_back() {
    sub_back();
    _gamestatus = STATE_MAIN;
    removeGentei();
    remove(gachaButtonMenu.get());
    remove(gachaZukanMenu.get());
    remove(gachaBall.get());
    remove(topFrame.get());
}

}  // namespace purrlux
