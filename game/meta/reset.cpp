// The data reset behind the title's "データ初期化": a confirmation dialog,
// and on "はい" the whole game back to a new one, saved at once as one full
// save so an interrupted reset leaves the old save or the complete new one.
#include <string>

#include "game/core/screen_parts.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/buttons.h"
#include "game/meta/title.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kDialogZ = 23;
constexpr int kCoverZ = 20;
constexpr int kBackgroundZ = 2;
constexpr int kLineCount = 4;
constexpr int kFullSaveSteps = 26;
constexpr float kBadgeHiddenY = -300;
constexpr std::uint8_t kCoverOpacity = 200;

constexpr const char* kBlankLine = "　";
constexpr const char* kResetting = "データを初期化しています…";
constexpr const char* kResetDone = "初期化が完了しました";

void setTitleMenusEnabled(GameLayer& g, bool on) {
    for (const char* name : {kTitleEraseMenu, kTitleResetMenu, kTitleStartMenu, kTitleZukanMenu}) {
        if (auto* menu = dynamic_cast<px::Menu*>(g.childByName(name))) menu->setEnabled(on);
    }
}

px::Label* dialogLine(GameLayer& g, int k) {
    return g.popupBoard ? g.popupBoard->childByTagAs<px::Label>(kTagFirstPopupLine + k) : nullptr;
}

}  // namespace

void GameLayer::debugAction4() {
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    setTitleMenusEnabled(*this, false);

    const bool coverMissing = childByTag(kTagCover) == nullptr;
    if (coverMissing) {
        std::shared_ptr<px::Sprite> cover = px::Sprite::createWithFrameName("black_bg.png");
        cover->setPosition(w / 2, 480);
        cover->setOpacity(0);
        addChild(cover, kCoverZ, kTagCover);
        cover->runAction(px::sequence(
            {px::fadeTo(kFadeSeconds, kCoverOpacity), px::callFunc([this] { debug4_cback(); })}));
    }

    std::shared_ptr<px::Sprite> board = px::Sprite::createWithFrameName("popup.png");
    board->setPosition(w / 2, 450);
    board->setOpacity(0);
    addChild(board, kDialogZ);
    popupBoard = board;
    const char* const texts[kLineCount] = {"データの初期化を行うと", "集めたボルねこや施設のデータなど",
                                           "すべての情報が消えてしまいます。", "初期化を行いますか？"};
    const float ys[kLineCount] = {320, 290, 260, 200};
    for (int k = 0; k < kLineCount; ++k) {
        std::shared_ptr<px::Label> line = px::Label::createWithBMFont(kBitmapFont, texts[k]);
        line->setScale(0.55f);
        line->setPosition(300, ys[k]);
        line->setOpacity(0);
        board->addChild(line, 0, kTagFirstPopupLine + k);
        line->runAction(px::fadeIn(kFadeSeconds));
    }

    std::shared_ptr<px::MenuItemSprite> yes =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "data_clear", [this] { data_clear(); });
    addCaption(*yes, "はい", 0.6f, {64, 45});
    std::shared_ptr<px::MenuItemSprite> no =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "debug4_back", [this] { debug4_back(); });
    addCaption(*no, "いいえ", 0.6f, {64, 45});
    std::shared_ptr<px::Menu> menu = px::Menu::create({yes, no});
    menu->alignItemsHorizontallyWithPadding(90);
    menu->setPosition(w / 2, 340);
    menu->setOpacity(0);
    menu->setEnabled(false);
    addChild(menu, kDialogZ);
    popupMenu = menu;

    board->runAction(popupRise());
    menu->runAction(popupRise());
    // A cover left by something else never fades in again; the buttons come
    // on after the same time instead.
    if (!coverMissing)
        menu->runAction(px::sequence({px::delay(kFadeSeconds), px::callFunc([this] { debug4_cback(); })}));
}

void GameLayer::debug4_cback() {
    if (popupMenu) popupMenu->setEnabled(true);
}

void GameLayer::data_clear() {
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    // A host that keeps backups copies the save as it stands, so a reset
    // pressed by mistake can be undone; without one this does nothing.
    px::engine().backupSave("reset");
    if (popupMenu) popupMenu->removeFromParent(true);
    for (int k = 0; k < kLineCount; ++k) {
        if (px::Label* line = dialogLine(*this, k)) line->setString(kBlankLine);
    }
    if (px::Label* line = dialogLine(*this, 2)) line->setString(kResetting);
    for (int tag = kStampTagFirst; tag <= kStampTagLast; ++tag) removeChildByTag(tag, true);

    shisetsuInit();
    _gamestatus = STATE_TITLE;
    for (int i = 0; i < kAchieveCount; ++i) {
        achievements[i].cleared = false;
        items[i].onSale = false;
        items[i].bought = false;
    }

    if (bgSprite) bgSprite->removeFromParent(true);
    // The new-game values above chose the default background; the picture
    // is still looked up through the range-checked name.
    std::shared_ptr<px::Sprite> bg = px::Sprite::create(backgroundFile(*this, ""));
    bg->setPosition(w / 2, 480);
    addChild(bg, kBackgroundZ);
    bgSprite = bg;
    if (px::Node* badge = childByName(kTitleBadge)) badge->setPositionY(kBadgeHiddenY);

    // The 26 steps form one store batch, committed with the last one: a
    // process killed during the reset leaves the old save readable.
    saveStep = 0;
    while (saveStep < kFullSaveSteps) all_save();
    saveStep = 0;
    saveDatIndex = 0;
    gacha_init();

    if (px::Label* line = dialogLine(*this, 2)) line->setString(kResetDone);
    std::shared_ptr<px::MenuItemSprite> close =
        namedButton("btn_option_on.png", "btn_option_off.png", "debug4_back", [this] { debug4_back(); });
    addCaption(*close, "とじる", 0.6f, {128, 45});
    std::shared_ptr<px::Menu> menu = px::Menu::create({close});
    menu->setPosition(w / 2, 380);
    addChild(menu, kDialogZ);
    popupMenu = menu;
}

void GameLayer::debug4_back() {
    px::engine().audio().playEffect(kSoundOk, false);
    if (popupMenu) {
        popupMenu->setEnabled(false);
        popupMenu->runAction(popupDrop());
    }
    if (px::Node* cover = childByTag(kTagCover)) cover->runAction(px::fadeOut(kFadeSeconds));
    if (popupBoard) {
        popupBoard->runAction(px::sequence({popupDrop(), px::callFunc([this] { debug4_cback2(); })}));
    } else {
        debug4_cback2();
    }
    for (int k = 0; k < kLineCount; ++k) {
        if (px::Label* line = dialogLine(*this, k)) line->runAction(px::fadeOut(kFadeSeconds));
    }
}

void GameLayer::debug4_cback2() {
    removeChildByTag(kTagCover, true);
    if (popupBoard) popupBoard->removeFromParent(true);
    if (popupMenu) popupMenu->removeFromParent(true);
    setTitleMenusEnabled(*this, true);
}

}  // namespace purrlux
