// The info board: a picture popup over a dimming cover with a back button and
// the big cat beside it. Tutorial boards, the draw guide, the help pages, the
// video board and the clock warning all use it.
#include "game/meta/info_board.h"

#include <cstdint>
#include <functional>
#include <string>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/title.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr std::uint8_t kCoverOpacity = 200;

constexpr const char* kSoundInfo = "sound/info.wav";

// The ten facility buttons sit in two menus of five.
void setFacilityButtonsEnabled(GameLayer& layer, bool enabled) {
    // With ten buttons, i = 0 to 4 belong to the upper menu and 5 to 9 to the lower one. The item
    // tag keeps counting across both, so i = 7 is looked up in the lower menu under the first
    // button's tag plus 7.
    for (int i = 0; i < kShisetsuCount; ++i) {
        const int menuTag = i < kShisetsuCount / 2 ? kTagUpperFacilityMenu : kTagLowerFacilityMenu;
        px::Node* menu = layer.childByTag(menuTag);
        if (!menu) continue;
        if (auto* item = menu->childByTagAs<px::MenuItem>(kTagFirstFacilityButton + i))
            item->setEnabled(enabled);
    }
}

// An empty handle is skipped, so callers can name menus that the current screen may not have
// built.
void setEnabled(const px::Handle<px::Menu>& menu, bool enabled) {
    if (menu) menu->setEnabled(enabled);
}

// Everything on the current screen that could be pressed under the board.
void lockScreen(GameLayer& layer) {
    // The unlocking is not done here: info_cback2 undoes the main and draw cases, asobi_cback2 the
    // options case. A menu added to a case needs its counterpart there. The video menu is the
    // exception, since info_cback2 does not turn it back on.
    switch (GameLayer::_gamestatus) {
        case STATE_MAIN:
            setFacilityButtonsEnabled(layer, false);
            setEnabled(layer.gachaMenu, false);
            setEnabled(layer.exchangeMenu, false);
            setEnabled(layer.shareMenu, false);
            setEnabled(layer.midButtonMenu, false);
            setEnabled(layer.videoButtonMenu, false);
            break;
        case STATE_DRAW:
            setEnabled(layer.gachaButtonMenu, false);
            setEnabled(layer.gachaZukanMenu, false);
            setEnabled(layer.subBackMenu, false);
            break;
        case STATE_OPTIONS:
            // The options screen's own menus are locked by the screen itself
            // when it opens its help board.
            setEnabled(layer.subBackMenu, false);
            if (layer.volumeSlider) layer.volumeSlider->setEnabled(false);
            break;
        default:
            break;
    }
}

// The stage's pointer at the button the board talks about; one at a time.
void showHint(GameLayer& layer, const char* frame, px::Vec2 position) {
    // Every pointer uses the same tag, so the previous one has to go before the new one is added.
    layer.removeChildByTag(kTagTutorialPointer, true);
    std::shared_ptr<px::Sprite> hint = px::Sprite::createWithFrameName(frame);
    hint->setPosition(position);
    layer.addChild(hint, kZTutorialPointer, kTagTutorialPointer);
    layer.tutorialPointer = hint;
}

}  // namespace

void registerBigCat() {
    px::engine().armatures().addArmatureFileInfo(kBigCatExport);
}

// Call this once the armature node has left the scene. info_cback2 and asobi_cback2 both remove
// bigAnime first and then drop the data it was drawn from.
void releaseBigCat() {
    px::Engine& engine = px::engine();
    engine.armatures().removeArmatureFileInfo(kBigCatExport);
    engine.spriteFrames().removeSpriteFramesFromFile(kBigCatSheet);
    engine.textures().remove(kBigCatTexture);
}

void installBigCatCycle(GameLayer& layer) {
    if (!layer.bigAnime) return;
    // The handler holds a reference to the layer, so the layer must outlive the armature. It also
    // has to be cleared before the farewell movement plays, or the end of that movement would call
    // set_biganime and start another one.
    layer.bigAnime->setMovementHandler(
        [&layer](px::Armature&, px::MovementEventType type, const std::string&) {
            if (type == px::MovementEventType::Complete) layer.set_biganime();
        });
}

// An index outside the board list returns before anything is locked or added. Otherwise the screen
// is locked at once, and the back button comes on when its fade-in ends in info_cback.
void GameLayer::showInfo(int board) {
    if (board < 0 || board >= kBoardCount) return;
    const float w = visibleSize.width;
    px::Engine& engine = px::engine();

    const bool quietBoard = board == kBoardHelp || board == kBoardVideo;
    engine.audio().playEffect(quietBoard ? kSoundOk : kSoundInfo);
    lockScreen(*this);

    // A cover that is already up is kept with the opacity it has. A second one under the same tag
    // would darken the screen twice, and the closing code looks up one cover by that tag.
    if (!childByTag(kTagCover)) {
        std::shared_ptr<px::Sprite> cover = px::Sprite::createWithFrameName("black_bg.png");
        cover->setPosition(w / 2, 480);
        cover->setOpacity(0);
        addChild(cover, kZBoard, kTagCover);
        cover->runAction(px::fadeTo(kFadeSeconds, kCoverOpacity));
    }

    std::shared_ptr<px::Sprite> picture = px::Sprite::create("board/" + boardNames[board] + ".png");
    picture->setOpacity(0);
    // This range test relies on the board constants from the draw guide to the video board being
    // consecutive. The rise below adds 50 - 10 = 40, so high boards settle at 565 and the others
    // at 520. The closing drop of 40 brings them back to their starting height.
    const bool highBoard = board >= kBoardDrawGuide && board <= kBoardVideo;
    picture->setPosition(w / 2, highBoard ? 525 : 480);
    addChild(picture, kZBoard);
    popupBoard = picture;
    picture->runAction(px::spawn(
        {px::sequence({px::moveBy(0.15, {0, 50}), px::moveBy(0.1, {0, -10})}), px::fadeIn(kFadeSeconds)}));

    // The name and the callback must be changed together, because the button is pressed by this
    // name. Help and video boards close through their own methods; the rest go through
    // infoAction_back, which leads to the tutorial step in info_cback2.
    const char* backName = "infoAction_back";
    std::function<void()> back = [this] { infoAction_back(); };
    if (board == kBoardHelp) {
        backName = "asobipop_close";
        back = [this] { asobipop_close(); };
    } else if (board == kBoardVideo) {
        backName = "dougaAction_back";
        back = [this] { dougaAction_back(); };
    }
    std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
        "backbutton1.png", "backbutton2.png", [back = std::move(back)](px::MenuItem&) { back(); });
    item->setTag(kTagBackItem);
    item->setName(backName);
    std::shared_ptr<px::Menu> backMenu = px::Menu::create({item});
    backMenu->setPosition(w / 2 + 260, 820);
    backMenu->setOpacity(0);
    // Disabled until info_cback runs at the end of the fade, so a press cannot start the closing
    // actions while the button is still appearing.
    backMenu->setEnabled(false);
    addChild(backMenu, kZBoardFront);
    popupBackMenu = backMenu;
    backMenu->runAction(px::sequence({px::fadeIn(kFadeSeconds), px::callFunc([this] { info_cback(); })}));

    if (board != kBoardVideo) {
        registerBigCat();
        std::shared_ptr<px::Armature> bigCat = px::Armature::create(kBigCatArmature);
        bigCat->setPosition(w / 2 + 370, -60);
        addChild(bigCat, kZBoardFront);
        bigAnime = bigCat;
        bigCat->play("move");
        installBigCatCycle(*this);
        // The clock board hides the cat but still creates it, so closing takes the same path as
        // for the other boards.
        if (board == kBoardClock) bigCat->setVisible(false);
    }
}

// Runs when the back button has faded in. It unlocks the button and, if infoBoardOpen is set,
// shows whatever the current tutorial stage points at.
void GameLayer::info_cback() {
    const float w = visibleSize.width;
    setEnabled(popupBackMenu, true);
    if (infoBoardOpen) {
        switch (tutorialStage) {
            case 0:
            case 1:
                showHint(*this, "tuto_1.png", {w / 2 + 180, 700});
                break;
            case 2:
                showHint(*this, "tuto_2.png", {w / 2 - 170, 820});
                break;
            case 3:
                if (midButtonMenu) midButtonMenu->setColor({255, 255, 255});
                break;
            case 4:
                if (shareMenu) shareMenu->setVisible(true);
                if (gachaMenu) gachaMenu->setVisible(true);
                break;
            default:
                break;
        }
    }
    // showAsobi creates the page menu after showInfo returns, and this callback comes later, at
    // the end of the fade, so the menu is there by now. The button for the previous page stays off
    // because the first page is showing.
    if (_gamestatus == STATE_OPTIONS && popupMenu) {
        if (auto* next = popupMenu->childByTagAs<px::MenuItem>(kTagHelpNext)) next->setEnabled(true);
    }
}

// Starts all the fades side by side with the same duration. The back menu's sequence carries the
// call to info_cback2, which then takes the finished nodes away.
void GameLayer::infoAction_back() {
    px::engine().audio().playEffect(kSoundOk);
    if (px::Node* cover = childByTag(kTagCover)) cover->runAction(px::fadeOut(kFadeSeconds));
    if (popupBoard) {
        popupBoard->runAction(px::spawn({px::moveBy(kFadeSeconds, {0, -40}), px::fadeOut(kFadeSeconds)}));
    }
    if (popupBackMenu) {
        popupBackMenu->setEnabled(false);
        popupBackMenu->runAction(
            px::sequence({px::fadeOut(kFadeSeconds), px::callFunc([this] { info_cback2(); })}));
    }
    if (bigAnime) {
        // Clearing the handler first keeps the end of "move2" from choosing a further movement.
        bigAnime->setMovementHandler(nullptr);
        bigAnime->play("move2");
    }
}

void GameLayer::info_cback2() {
    if (popupBackMenu) popupBackMenu->removeFromParent(true);
    removeChildByTag(kTagCover, true);
    std::string boardPicture;
    if (popupBoard) {
        // The picture's name is read while the board is still there, because its texture is
        // removed from the cache after the node is gone.
        boardPicture = popupBoard->resourceName();
        popupBoard->removeFromParent(true);
    }
    if (bigAnime) bigAnime->removeFromParent(true);
    releaseBigCat();
    if (!boardPicture.empty()) px::engine().textures().remove(boardPicture);

    // Closing a board on the draw screen unlocks its three menus and leaves the tutorial stage
    // alone.
    if (_gamestatus == STATE_DRAW) {
        setEnabled(subBackMenu, true);
        setEnabled(gachaButtonMenu, true);
        setEnabled(gachaZukanMenu, true);
        infoBoardOpen = false;
    } else {
        setFacilityButtonsEnabled(*this, true);
        // These tests use the stage before it is raised below. Closing at stage 3 unlocks the
        // mid-button menu but not exchange, share and draw, and then moves on to stage 4; closing
        // at stage 4 unlocks them all.
        if (tutorialStage > 2) setEnabled(midButtonMenu, true);
        if (tutorialStage > 3) {
            setEnabled(exchangeMenu, true);
            setEnabled(shareMenu, true);
            setEnabled(gachaMenu, true);
        }
        infoBoardOpen = false;
        // The stage stops rising at kTutorialFinished, so boards shown after the tutorial do not
        // push it further.
        if (tutorialStage < kTutorialFinished) tutorialStage = static_cast<std::int16_t>(tutorialStage + 1);
    }
    tuto_save();
}

}  // namespace purrlux
