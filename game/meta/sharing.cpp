// Sharing: a screenshot of the game as a JPEG handed to the host with the
// share text, and the wait until the app comes back from the share screen.
#include <string>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/main_buttons.h"
#include "platform/host_bridge.h"
#include "px/engine.h"
#include "px/widgets.h"

// The game's web page (cmake -DPURRLUX_SHARE_LINK=...).
#ifndef PURRLUX_SHARE_LINK
#error "PURRLUX_SHARE_LINK is set by game/CMakeLists.txt"
#endif

namespace purrlux {

namespace {

// Takes a picture of the screen and hands it to the host's Facebook or Twitter share, with the
// game parked in STATE_SHARE_WAIT meanwhile. A button action stores shareTarget and calls
// screenshot, which locks the menus and starts the capture; its callback, screenshot_saved, sends
// the file or, on failure, unlocks the menus again. sns_back ends the wait by returning to
// shareReturnState.
constexpr int kShareFacebook = 0;
constexpr int kShareTwitter = 1;
constexpr const char* kShareLink = PURRLUX_SHARE_LINK;
constexpr const char* kScreenshotFile = "screenshot.jpg";
constexpr const char* kLogTag = "Purrlux";

void setEnabled(const px::Handle<px::Menu>& menu, bool on) {
    if (menu) menu->setEnabled(on);
}

}  // namespace

std::string shareMessage(const std::string& link) {
    return "見て見て！可愛いねこが出たよ！ " + link + " #ボルねこ #スマホアプリ #放置ゲーム";
}

void GameLayer::snsAction0() {
    px::engine().audio().playEffect(kSoundOk, false);
    shareTarget = kShareFacebook;
    screenshot(0);
}

void GameLayer::snsAction1() {
    px::engine().audio().playEffect(kSoundOk, false);
    shareTarget = kShareTwitter;
    screenshot(0);
    px::engine().log().write(px::Log::Level::Debug, kLogTag, "[Purrlux]call cAppHelper::sendTweet()");
}

// Locks or unlocks the menus of one screen. A caller must pass the same state for both, since a
// state without a case, such as STATE_SHARE_WAIT, changes nothing.
void GameLayer::share_buttons(int state, bool enabled) {
    switch (state) {
        case STATE_MAIN:
            setMainButtonsEnabled(*this, enabled, !enabled);
            break;
        case STATE_DETAIL:
            if (subBackMenu) {
                if (auto* back = subBackMenu->childByTagAs<px::MenuItem>(kTagBackItem))
                    back->setEnabled(enabled);
            }
            setEnabled(shareMenu, enabled);
            setEnabled(setNekoMenu, enabled);
            break;
        case STATE_DRAWING:
            setEnabled(popupBackMenu, enabled);
            setEnabled(shareMenu, enabled);
            setEnabled(setNekoMenu, enabled);
            break;
        default:
            break;
    }
}

void GameLayer::screenshot(int) {
    share_buttons(_gamestatus, false);
    // The state is copied now because the capture answers through a callback; if it fails, the
    // menus locked above are the ones unlocked, even when _gamestatus has moved on.
    const int sharedFrom = _gamestatus;
    px::captureScreen(kScreenshotFile, px::ImageFormat::Jpeg,
                      [this, sharedFrom](bool ok, const std::string& fullPath) {
                          screenshot_saved(ok, fullPath, sharedFrom);
                      });
}

void GameLayer::screenshot_saved(bool ok, const std::string& fullPath, int sharedFrom) {
    if (!ok) {
        // Nothing to share: the screen carries on as if the logo was not pressed.
        px::engine().log().error(kLogTag, "the screenshot could not be written; nothing is shared");
        share_buttons(sharedFrom, true);
        return;
    }
    if (shareTarget == kShareFacebook) cAppHelper::sendFacebook(kShareLink, fullPath.c_str());
    if (shareTarget == kShareTwitter)
        cAppHelper::sendTwitter(shareMessage(kShareLink).c_str(), fullPath.c_str());
    _snsstatus = 1;
    // The state must be saved before the next line overwrites it, or sns_back would return to the
    // wait itself.
    shareReturnState = _gamestatus;
    _gamestatus = STATE_SHARE_WAIT;
}

void GameLayer::sns_back() {
    // Each share reuses this path, so a texture still held under it would belong to the previous
    // picture.
    px::engine().textures().remove(px::engine().files().writableDir() + kScreenshotFile);
    // _gamestatus still holds the wait state here, so the saved state picks the menus.
    share_buttons(shareReturnState, true);
    _snsstatus = 0;
    _gamestatus = shareReturnState;
}

}  // namespace purrlux
