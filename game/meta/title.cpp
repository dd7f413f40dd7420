// The title screen: its buttons, the big cat, the badge of collected cats,
// the stamps pressed by tapping the screen, the start into the main screen,
// and the tutorial that opens its boards on the main screen stage by stage.
#include "game/meta/title.h"

#include <functional>
#include <string>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/info_board.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// Builds the title screen, drops cat stamps where the player taps, and leads into the main screen.
// showTitle pauses earning and puts up nodes that carry names or tags; openAction1 finds them
// again by those, locks and fades them, and openAc1_cback removes them, builds the main screen and
// lets earning run again. title_stamp fills a ring of tagged slots, with stampIndex as the
// position kept between taps. tuto_check puts tutorialStage and the watts held to the rules of
// tutorialBoardDue and opens a board only while no other is open.
constexpr float kBadgeHiddenY = -300;

constexpr const char* kTitleMusic = "sound/hajimetenootsukai.mp3";

// The opacity is cleared at once so that the node does not show for a frame before its fade
// begins. A null node is skipped.
void fadeInFromClear(px::Node* node, double seconds) {
    if (!node) return;
    node->setOpacity(0);
    node->runAction(px::fadeIn(seconds));
}

// One of the title's buttons: a two-frame item named after its callback in a
// menu of its own, fading in.
std::shared_ptr<px::Menu> addTitleMenu(GameLayer& layer, const char* menuName, const char* normalFrame,
                                       const char* selectedFrame, const char* callbackName,
                                       std::function<void()> callback, px::Vec2 position) {
    std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
        normalFrame, selectedFrame, [callback = std::move(callback)](px::MenuItem&) { callback(); });
    item->setName(callbackName);
    std::shared_ptr<px::Menu> menu = px::Menu::create({item});
    menu->setName(menuName);
    menu->setPosition(position);
    layer.addChild(menu, kZTitleButtons);
    fadeInFromClear(menu.get(), kFadeSeconds);
    return menu;
}

// The two small buttons along the top carry their text in the bitmap font.
void addButtonText(px::Menu& menu, const char* text) {
    // addTitleMenu puts a single item in its menu, so the front child is the button; the text
    // becomes its child and is placed in the button's own coordinates.
    if (menu.children().empty()) return;
    std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, text);
    label->setScale(0.5f);
    label->setPosition(135, 32);
    menu.children().front()->addChild(label);
}

void setMenuEnabled(px::Node* node, bool enabled) {
    if (auto* menu = dynamic_cast<px::Menu*>(node)) menu->setEnabled(enabled);
}

void removeByName(px::Node& parent, const char* name) {
    if (px::Node* child = parent.childByName(name)) parent.removeChild(child, true);
}

}  // namespace

int stampListIndex(long r, int kindsOwned) {
    if (kindsOwned <= 0) return -1;
    // Each owned kind gets a band of 100 values. With 3 kinds the span is 300, so a draw of 1150
    // leaves 250 and picks entry 2, while 1234 leaves 34 and picks entry 0.
    const long span = 100L * kindsOwned;
    long rest = r % span;
    if (rest < 0) rest += span;  // the generator is non-negative; stay in range regardless
    return static_cast<int>(rest / 100);
}

// Steps round the ring: the last slot, kStampSlots - 1, is followed by 0.
int nextStampSlot(int slot) {
    return (slot + 1) % kStampSlots;
}

// The limits are inclusive: stage 4 stays closed at 49.9 watts and opens at 50. Stages 0 and 6
// open whatever the amount.
bool tutorialBoardDue(int stage, double watts) {
    switch (stage) {
        case 0:
        case 6:
            return true;
        case 1:
            return watts >= 4;
        case 2:
            return watts >= 15;
        case 4:
            return watts >= 50;
        case 5:
            return watts >= 100;
        default:  // 3 waits for the first achievement popup; 7 is done
            return false;
    }
}

void GameLayer::showTitle() {
    const float w = visibleSize.width;
    earningPaused = true;

    showBackground();
    // The casts give the list one element type; a null sprite passes through and fadeInFromClear
    // skips it.
    for (px::Node* node : {static_cast<px::Node*>(bgSprite.get()), static_cast<px::Node*>(titleBoard.get()),
                           static_cast<px::Node*>(nekoWindow.get())}) {
        fadeInFromClear(node, kFadeSeconds);
    }
    if (titleBoard) {
        if (auto* caption = titleBoard->childByTagAs<px::Label>(kTagScreenTitle)) {
            caption->setString(screenTitles[STATE_TITLE]);
        }
    }

    std::shared_ptr<px::Menu> erase =
        addTitleMenu(*this, kTitleEraseMenu, "btn_asobi_on.png", "btn_asobi_off.png", "debugAction1",
                     [this] { debugAction1(); }, {w / 2 - 175, 919});
    addButtonText(*erase, "スタンプをけす");
    std::shared_ptr<px::Menu> reset =
        addTitleMenu(*this, kTitleResetMenu, "btn_asobi_on.png", "btn_asobi_off.png", "debugAction4",
                     [this] { debugAction4(); }, {w / 2 + 173, 919});
    addButtonText(*reset, "データ初期化");

    registerBigCat();
    std::shared_ptr<px::Armature> bigCat = px::Armature::create(kBigCatArmature);
    bigCat->setPosition(w / 2 + 340, -10);
    addChild(bigCat, kZBigCat);
    bigAnime = bigCat;
    bigCat->play("move");
    installBigCatCycle(*this);

    addTitleMenu(*this, kTitleStartMenu, "btn_start_on.png", "btn_start_off.png", "openAction1",
                 [this] { openAction1(); }, {w / 2, 450});
    addTitleMenu(*this, kTitleZukanMenu, "btn_zukan_on.png", "btn_zukan_off.png", "openAction2",
                 [this] { openAction2(); }, {w / 2, 300});

    std::shared_ptr<px::Sprite> badge = px::Sprite::createWithFrameName("ball_3.png");
    badge->setName(kTitleBadge);
    // The badge is created even with no cats owned, but then lies below the screen.
    badge->setPosition(w / 2 + 170, nekoKindsOwned > 0 ? 340 : kBadgeHiddenY);
    addChild(badge, kZTitleButtons);
    fadeInFromClear(badge.get(), kFadeSeconds);
    std::shared_ptr<px::Label> count =
        px::Label::createWithBMFont(kBitmapFont, std::to_string(nekoKindsOwned));
    count->setScale(0.5f);
    count->setPosition(44, 34);
    badge->addChild(count, 0, kTagBadgeCount);

    px::engine().audio().playMusic(kTitleMusic, true);
}

void GameLayer::title_stamp(int x, int y) {
    if (nekoKindsOwned <= 0 || y > kStampMaxY) return;
    const int entry = stampListIndex(px::engine().platform().lrand48(), nekoKindsOwned);
    if (entry < 0 || entry >= kNekoCount) return;
    const int cat = ownedList[entry];
    if (cat < 0 || cat >= kNekoCount) return;  // a damaged list shows nothing

    // A stampIndex outside the ring restarts at 0, which keeps the tag within the ring's slots.
    if (stampIndex < 0 || stampIndex >= kStampSlots) stampIndex = 0;
    const int tag = kStampTagFirst + stampIndex;
    // Once the ring is full, the slot to be used holds the oldest stamp, and the new one replaces
    // it.
    removeChildByTag(tag, true);
    std::shared_ptr<px::Sprite> stamp = px::Sprite::createWithFrameName("ss" + nekoNumbers[cat] + ".png");
    // The anchor is the middle of the bottom edge, so the cat stands 20 below the tapped point: a
    // tap at y 100 puts its lower edge at 80.
    stamp->setAnchorPoint({0.5f, 0.f});
    stamp->setPosition(static_cast<float>(x), static_cast<float>(y - 20));
    addChild(stamp, kZStamp, tag);
    stampIndex = nextStampSlot(stampIndex);
}

void GameLayer::debugAction1() {
    px::engine().audio().playEffect(kSoundOk);
    for (int tag = kStampTagFirst; tag <= kStampTagLast; ++tag) removeChildByTag(tag, true);
}

void GameLayer::openAction1() {
    px::engine().audio().playEffect(kSoundOk);
    if (bigAnime) bigAnime->runAction(px::fadeOut(kFadeSeconds));
    for (const char* name : {kTitleEraseMenu, kTitleResetMenu}) {
        px::Node* menu = childByName(name);
        setMenuEnabled(menu, false);
        if (menu) menu->runAction(px::fadeOut(kFadeSeconds));
    }
    px::Node* start = childByName(kTitleStartMenu);
    px::Node* zukan = childByName(kTitleZukanMenu);
    // Both menus are disabled before the fade, because a second press on start during it would
    // queue openAc1_cback again.
    setMenuEnabled(start, false);
    setMenuEnabled(zukan, false);
    if (start) start->runAction(px::fadeOut(kFadeSeconds));
    if (px::Node* badge = childByName(kTitleBadge)) {
        badge->runAction(px::fadeOut(kFadeSeconds));
        if (px::Node* count = badge->childByTag(kTagBadgeCount)) count->runAction(px::fadeOut(kFadeSeconds));
    }
    for (int tag = kStampTagFirst; tag <= kStampTagLast; ++tag) {
        if (px::Node* stamp = childByTag(tag)) stamp->runAction(px::fadeOut(kFadeSeconds));
    }
    // The main screen is built when the collection button has faded away.
    if (zukan) {
        // The other fades started above last equally long, so by the time the callback runs they
        // are done too and their nodes can be removed.
        zukan->runAction(
            px::sequence({px::fadeOut(kFadeSeconds), px::callFunc([this] { openAc1_cback(); })}));
    } else {
        openAc1_cback();
    }
}

void GameLayer::openAc1_cback() {
    for (const char* name :
         {kTitleEraseMenu, kTitleResetMenu, kTitleStartMenu, kTitleZukanMenu, kTitleBadge}) {
        removeByName(*this, name);
    }
    if (bigAnime) bigAnime->removeFromParent(true);
    releaseBigCat();
    for (int tag = kStampTagFirst; tag <= kStampTagLast; ++tag) removeChildByTag(tag, true);

    showNekowindow();
    Maingame_Start();
    _gamestatus = STATE_MAIN;
    earningPaused = false;
    // Clears the flag that would make tuto_check return early, so the tutorial can go on from
    // here.
    infoBoardOpen = false;
    if (titleBoard) {
        if (auto* caption = titleBoard->childByTagAs<px::Label>(kTagScreenTitle)) {
            caption->setString(screenTitles[STATE_MAIN]);
        }
    }
    // A game resumed in the middle of the tutorial keeps the buttons its
    // stage has not unlocked yet, as they were when it was left.
    if (tutorialStage < kTutorialFinished) {
        // The locks overlap: at stage 2 all four menus are disabled, at stage 3 only the last
        // three, and from stage 4 on none.
        if (tutorialStage <= 2 && midButtonMenu) midButtonMenu->setEnabled(false);
        if (tutorialStage <= 3) {
            if (exchangeMenu) exchangeMenu->setEnabled(false);
            if (shareMenu) shareMenu->setEnabled(false);
            if (gachaMenu) gachaMenu->setEnabled(false);
        }
    }
}

void GameLayer::tuto_check() {
    if (infoBoardOpen || tutorialStage == kTutorialFinished || achievePopupPhase != 0) return;
    if (!tutorialBoardDue(tutorialStage, _watnow)) return;
    // The flag goes up before the board, so later calls return at the first test while it is set.
    infoBoardOpen = true;
    tuto_save();
    showInfo(tutorialStage);
}

}  // namespace purrlux
