// The rewarded video: the board behind the video button, the start of the
// video through the host, the wait until it is over and the two hours of
// doubled earnings it grants when it was watched to the end.
#include <string>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/buttons.h"
#include "game/meta/main_buttons.h"
#include "platform/host_bridge.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kTagConfirm = kTagPopupButton;
constexpr const char* kBoardPicture = "board/douga_board.png";

}  // namespace

void GameLayer::dougaAction() {
    if (videoBoardOpen) return;
    px::engine().audio().playEffect(kSoundOk, false);
    videoBoardOpen = true;
    showInfo(kBoardVideo);

    std::shared_ptr<px::MenuItemSprite> watch =
        namedButton("btn_option_on.png", "btn_option_off.png", "dougaAction1", [this] { dougaAction1(); });
    watch->setTag(kTagConfirm);
    addCaption(*watch, "動画広告を見る", 0.55f, {128, 45});
    watch->setOpacity(0);
    watch->runAction(px::fadeIn(kPopupFadeSeconds));
    std::shared_ptr<px::Menu> menu = px::Menu::create({watch});
    menu->setPosition(visibleSize.width / 2, 260);
    menu->setOpacity(0);
    addChild(menu, kZBoard);
    popupMenu = menu;
    menu->runAction(popupRise());
}

void GameLayer::dougaAction1() {
    px::engine().audio().playEffect(kSoundOk, false);
    if (popupBackMenu) popupBackMenu->setEnabled(false);
    if (popupMenu) popupMenu->setEnabled(false);
    if (cUnityAdsHelper::canShow()) cUnityAdsHelper::show();
    // The wait starts either way: it ends on its first frame when no video
    // came up.
    earningPaused = true;
    _gamestatus = STATE_VIDEO_WAIT;
    douga_close();
}

void GameLayer::dougaAction_back() {
    px::engine().audio().playEffect(kSoundOk, false);
    if (popupBackMenu) popupBackMenu->setEnabled(false);
    douga_close();
}

void GameLayer::douga_close() {
    if (px::Node* cover = childByTag(kTagCover)) cover->runAction(px::fadeOut(kPopupFadeSeconds));
    if (popupBoard) popupBoard->runAction(popupDrop());
    if (popupMenu) popupMenu->runAction(popupDrop());
    if (popupBackMenu) {
        popupBackMenu->runAction(
            px::sequence({px::fadeOut(kPopupFadeSeconds), px::callFunc([this] { douga_cback2(); })}));
    } else {
        douga_cback2();
    }
}

void GameLayer::douga_cback2() {
    if (popupBackMenu) popupBackMenu->removeFromParent(true);
    removeChildByTag(kTagCover, true);
    if (popupBoard) popupBoard->removeFromParent(true);
    if (popupMenu) popupMenu->removeFromParent(true);
    px::engine().textures().remove(kBoardPicture);
    setMainButtonsEnabled(*this, true);
    videoBoardOpen = false;
}

}  // namespace purrlux
