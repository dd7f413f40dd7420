// The options screen: the volume slider (heard at once, saved on leaving),
// the number style, the default sleeping cat, the background among those
// owned, the notice page in the web view and the four help pages.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ui_style.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/meta/buttons.h"
#include "game/meta/info_board.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kTagNoticeBand = kTagWebBand;
constexpr int kTagNoticeBack = kTagWebBack;
// Shares its tag with other popups' buttons. That is no clash here because the item is looked up
// inside popupMenu, not on the layer.
constexpr int kTagHelpBack = kTagPopupButton;
constexpr int kTagFrame = kTagOptionFrame;
constexpr int kTagHeading = kTagOptionHeading;
// Pages count from 0, so this is the index of the fourth page and the upper limit in
// show_helppage.
constexpr int kLastHelpPage = 3;

constexpr int kOptionsZ = kZSubBackground;
constexpr int kBlackoutZ = 11;
constexpr int kNoticeZ = kZBoard;
constexpr std::uint8_t kCoverOpacity = 200;
constexpr double kFade = kFadeSeconds;

// The four option menus are not kept in fields. These names are how they are found again for
// locking and for removal, so a menu added to the screen needs a name here and a place in the
// loops that use them.
constexpr const char* kStyleMenu = "optionStyleMenu";
constexpr const char* kNekoMenu = "optionNekoMenu";
constexpr const char* kBgMenu = "optionBgMenu";
constexpr const char* kHelpMenu = "optionHelpMenu";
constexpr const char* kNoticePage = "html/copyright.html";

constexpr px::Color3B kUnowned{20, 20, 20};

void playOk() {
    px::engine().audio().playEffect(kSoundOk, false);
}

// Gives null both when no child has the name and when the child is not a menu, so callers test the
// result.
px::Menu* menuNamed(GameLayer& g, const char* name) {
    return dynamic_cast<px::Menu*>(g.childByName(name));
}

void setMenuEnabled(GameLayer& g, const char* name, bool on) {
    if (px::Menu* menu = menuNamed(g, name)) menu->setEnabled(on);
}

// Works on the back item, not on the menu around it. A help board disables the whole menu instead,
// so undoing one lock does not undo the other.
void setBackEnabled(GameLayer& g, bool on) {
    if (!g.subBackMenu) return;
    if (auto* back = g.subBackMenu->childByTagAs<px::MenuItem>(kTagBackItem)) back->setEnabled(on);
}

void addFadingIn(GameLayer& g, const std::shared_ptr<px::Node>& node, const char* name) {
    node->setName(name);
    node->setOpacity(0);
    g.addChild(node, kOptionsZ);
    node->runAction(px::fadeIn(kFade));
}

// Keeps tint and state together, so a greyed page button is also one that cannot be pressed.
void setItemState(px::MenuItem* item, bool enabled) {
    if (!item) return;
    item->setColor(enabled ? kWhite : kOffGrey);
    item->setEnabled(enabled);
}

// An empty suffix gives the plain picture and "_cover" its overlay. The index is not checked here:
// bgAction and bg_cback make sure it is in range.
std::string bgPicture(const GameLayer& g, int i, const char* suffix) {
    return "bg/" + g.bgNames[i] + suffix + ".png";
}

}  // namespace

// Builds the whole screen and fades it in. The state set here is what makes lockScreen and
// info_cback take their options branches, and option_back sets it back to the main screen.
void GameLayer::midAction0() {
    const float w = visibleSize.width;
    _gamestatus = STATE_OPTIONS;
    showSubview();

    // The frame and the headings are added only when absent. The slider and the menus are built on
    // each call, so option_back must have removed the previous set before this runs again.
    if (!childByTag(kTagFrame)) {
        std::shared_ptr<px::Sprite> frame = px::Sprite::create("option_frame.png");
        frame->setPosition(w / 2, 345);
        frame->setOpacity(0);
        addChild(frame, kOptionsZ, kTagFrame);
        frame->runAction(px::fadeIn(kFade));
    }
    if (!childByTag(kTagHeading)) addOptionHeadings();

    std::shared_ptr<px::Slider> slider = px::Slider::create("silder_progress.png", "slider.png", "onpu.png");
    slider->setValue(static_cast<float>(soundVolume));
    slider->setPosition(w / 2 + 95, 603);
    slider->setOpacity(0);
    addChild(slider, kOptionsZ);
    slider->runAction(px::fadeIn(kFade));
    volumeSlider = slider;

    std::shared_ptr<px::MenuItemSprite> comma =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "watAction", [this] { watAction(); });
    comma->setTag(kTagCommaStyleButton);
    addCaption(*comma, "コンマ表示", 0.4f, {64, 45});
    std::shared_ptr<px::MenuItemSprite> units =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "watAction", [this] { watAction(); });
    units->setTag(kTagUnitStyleButton);
    addCaption(*units, "単位表示", 0.4f, {64, 45});
    // The style in use is the disabled button and keeps its normal colour; the other is grey but
    // can be pressed. With numberStyle 0 the comma button is off and the unit button is live. Both
    // call watAction, so a press can only mean switching to the other style.
    const bool commaStyle = numberStyle == 0;
    (commaStyle ? comma : units)->setEnabled(false);
    (commaStyle ? units : comma)->setColor(kOffGrey);
    std::shared_ptr<px::Menu> style = px::Menu::create({comma, units});
    style->alignItemsHorizontallyWithPadding(0);
    style->setPosition(w / 2 + 114, 496);
    addFadingIn(*this, style, kStyleMenu);

    std::shared_ptr<px::MenuItemSprite> sleeping =
        namedButton("btn_option_on.png", "btn_option_off.png", "back_nemuneko", [this] { back_nemuneko(); });
    addCaption(*sleeping, "ネムねこに戻す", 0.5f, {124, 45});
    std::shared_ptr<px::Menu> neko = px::Menu::create({sleeping});
    neko->setPosition(w / 2 + 115, 380);
    addFadingIn(*this, neko, kNekoMenu);

    // This table and the one below are read with the same index, so entry i must name the method
    // that entry i calls, and both must follow the order of bgNames and bgOwned.
    static constexpr const char* kBgActions[kBackgroundCount] = {
        "bgAction0", "bgAction1", "bgAction2", "bgAction3", "bgAction4", "bgAction5", "bgAction6"};
    void (GameLayer::*const actions[kBackgroundCount])() = {
        &GameLayer::bgAction0, &GameLayer::bgAction1, &GameLayer::bgAction2, &GameLayer::bgAction3,
        &GameLayer::bgAction4, &GameLayer::bgAction5, &GameLayer::bgAction6};
    std::vector<std::shared_ptr<px::MenuItem>> thumbs;
    for (int i = 0; i < kBackgroundCount; ++i) {
        const std::string mini = "bg/mini" + bgNames[i] + ".png";
        // The member pointer is copied into the callback because the table is a local that is gone
        // once this method returns.
        std::shared_ptr<px::MenuItemSprite> thumb = px::MenuItemSprite::createWithFiles(
            mini, mini, [this, action = actions[i]](px::MenuItem&) { (this->*action)(); });
        thumb->setName(kBgActions[i]);
        thumb->setScale(1.1f);
        // Backgrounds not owned stay visible but dark and cannot be pressed. bgAction checks
        // ownership again for calls that do not come through the thumbnail.
        if (!bgOwned[i]) {
            thumb->setEnabled(false);
            thumb->setColor(kUnowned);
        }
        thumbs.push_back(thumb);
    }
    std::shared_ptr<px::Menu> backgrounds = px::Menu::create(thumbs);
    backgrounds->alignItemsHorizontallyWithPadding(8);
    backgrounds->setPosition(w / 2, 210);
    addFadingIn(*this, backgrounds, kBgMenu);

    std::shared_ptr<px::MenuItemSprite> notice =
        namedButton("btn_asobi_on.png", "btn_asobi_off.png", "showCopy", [this] { showCopy(); });
    addCaption(*notice, "コピーライト", 0.5f, {135, 32});
    std::shared_ptr<px::MenuItemSprite> help =
        namedButton("btn_asobi_on.png", "btn_asobi_off.png", "showAsobi", [this] { showAsobi(); });
    addCaption(*help, "遊び方説明", 0.5f, {135, 32});
    std::shared_ptr<px::Menu> helpMenu = px::Menu::create({notice, help});
    helpMenu->alignItemsHorizontallyWithPadding(20);
    helpMenu->setPosition(w / 2, 85);
    addFadingIn(*this, helpMenu, kHelpMenu);
}

// The captions and stars are children of the first heading, so removing that one node by its tag
// clears them all. They also inherit its 0.5 scale: an offset of -174 is 87 units down on the
// screen, and a star scaled by 3 shows at 1.5.
void GameLayer::addOptionHeadings() {
    const float w = visibleSize.width;
    std::shared_ptr<px::Label> heading = px::Label::createWithBMFont(kBitmapFont, "サウンド");
    heading->setScale(0.5f);
    heading->setPosition(w / 2 - 170, 602);
    addChild(heading, kOptionsZ, kTagHeading);
    const struct {
        const char* text;
        px::Vec2 at;
    } captions[] = {{"ワット表示", {201, -174}}, {"なでるねこ", {201, -408}}, {"背景", {37, -588}}};
    for (const auto& c : captions) {
        std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, c.text);
        label->setPosition(c.at);
        heading->addChild(label);
    }
    for (px::Vec2 at : {px::Vec2{-43, 40}, px::Vec2{17, -174}, px::Vec2{17, -408}, px::Vec2{-65, -586}}) {
        std::shared_ptr<px::Sprite> star = px::Sprite::createWithFrameName("star_option.png");
        star->setScale(3);
        star->setColor(kYellow);
        star->setPosition(at);
        heading->addChild(star);
    }
}

// Leaves the options screen. The volume is saved here, once, and not on each move of the slider.
// What midAction0 added is then removed: the frame and headings by tag, the slider by handle and
// the menus by name.
void GameLayer::option_back() {
    sub_back();
    sound_save();
    _gamestatus = STATE_MAIN;
    removeChildByTag(kTagFrame, true);
    removeChildByTag(kTagHeading, true);
    if (volumeSlider) volumeSlider->removeFromParent(true);
    for (const char* name : {kStyleMenu, kNekoMenu, kBgMenu, kHelpMenu}) {
        if (px::Node* menu = childByName(name)) removeChild(menu, true);
    }
}

// ---- the sleeping cat ----------------------------------------------------------------

void GameLayer::back_nemuneko() {
    playOk();
    // The choice is cleared before center_save is called, so the default is in place when the save
    // runs.
    centerNeko = kNone;
    center_save();
    koukanIndex = -1;
}

// ---- the background --------------------------------------------------------------------

void GameLayer::bgAction0() {
    // These wrappers take no argument, so midAction0 can keep them in one table and give each
    // thumbnail its own callback name. The number passed is the index into the background arrays.
    bgAction(0);
}
void GameLayer::bgAction1() {
    bgAction(1);
}
void GameLayer::bgAction2() {
    bgAction(2);
}
void GameLayer::bgAction3() {
    bgAction(3);
}
void GameLayer::bgAction4() {
    bgAction(4);
}
void GameLayer::bgAction5() {
    bgAction(5);
}
void GameLayer::bgAction6() {
    bgAction(6);
}

void GameLayer::bgAction(int index) {
    // The range tests come first so that bgOwned is not read outside its bounds. Picking the
    // current background also ends here, with no sound, save or fade.
    if (index < 0 || index >= kBackgroundCount || index == bgChoice || !bgOwned[index]) return;
    playOk();
    // The old choice must be kept before it is overwritten, because bg_cback needs it to drop the
    // old pictures. Going from 2 to 5 leaves prevBgChoice at 2 and bgChoice at 5.
    prevBgChoice = bgChoice;
    bgChoice = static_cast<std::int16_t>(index);
    option_save();

    // Locked until bg_cback2. A second pick during the fade would overwrite prevBgChoice, and
    // leaving the screen would pull it away under the running change.
    setBackEnabled(*this, false);
    setMenuEnabled(*this, kBgMenu, false);
    if (!childByTag(kTagCover)) {
        std::shared_ptr<px::Sprite> black = px::Sprite::createWithFrameName("black_bg.png");
        black->setPosition(visibleSize.width / 2, 480);
        addChild(black, kBlackoutZ, kTagCover);
    }
    // The swap waits for the fade-out when there is a picture to fade. Without one there is no
    // action to carry the callback, so it is called directly; otherwise the buttons would stay
    // locked.
    if (subBg)
        subBg->runAction(px::sequence({px::fadeOut(kFade), px::callFunc([this] { bg_cback(); })}));
    else
        bg_cback();
    if (subCover) subCover->runAction(px::fadeOut(kFade));
}

void GameLayer::bg_cback() {
    const int now = bgChoice;
    // A previous index outside the range is treated as 0, so the names built from it below stay
    // within bgNames.
    const int before = prevBgChoice >= 0 && prevBgChoice < kBackgroundCount ? prevBgChoice : 0;
    if (bgSprite) bgSprite->setTexture(bgPicture(*this, now, ""));
    if (subBg) subBg->setTexture(bgPicture(*this, now, ""));
    if (subCover) subCover->setTexture(bgPicture(*this, now, "_cover"));
    // Every sprite has its new texture by now, so the old pictures can leave the cache. When both
    // indices are equal this is skipped, since it would remove the pictures just set.
    if (before != now) {
        px::TextureCache& textures = px::engine().textures();
        textures.remove(bgPicture(*this, before, ""));
        textures.remove(bgPicture(*this, before, "_cover"));
    }
    // The same pattern as in bgAction: bg_cback2 follows the fade-in, or is called at once when
    // there is nothing to fade.
    if (subBg)
        subBg->runAction(px::sequence({px::fadeIn(kFade), px::callFunc([this] { bg_cback2(); })}));
    else
        bg_cback2();
    if (subCover) subCover->runAction(px::fadeIn(kFade));
}

// Last step of the change. It releases what bgAction locked and removes the black sheet.
void GameLayer::bg_cback2() {
    setBackEnabled(*this, true);
    setMenuEnabled(*this, kBgMenu, true);
    removeChildByTag(kTagCover, true);
}

// ---- the notice page ------------------------------------------------------------------

void GameLayer::showCopy() {
    showWebview(1);
}

void GameLayer::showWebview(int) {
    const float w = visibleSize.width;
    playOk();
    // These three locks are undone one by one in webview_end, so the two lists must be kept in
    // step.
    setBackEnabled(*this, false);
    setMenuEnabled(*this, kBgMenu, false);
    setMenuEnabled(*this, kHelpMenu, false);

    if (!childByTag(kTagCover)) {
        std::shared_ptr<px::Sprite> cover = px::Sprite::createWithFrameName("black_bg.png");
        cover->setPosition(w / 2, 480);
        cover->setOpacity(0);
        addChild(cover, kNoticeZ, kTagCover);
        cover->runAction(px::fadeTo(kFade, kCoverOpacity));
    }
    std::shared_ptr<px::WebView> page = px::WebView::create({544, 700});
    page->setPosition(w / 2, 430);
    addChild(page, kNoticeZ);
    page->loadFile(kNoticePage);
    webView = page;

    // The band and the back button are looked up by tag first, so opening the page while they are
    // still up does not stack a second pair.
    if (!childByTag(kTagNoticeBand)) {
        std::shared_ptr<px::Sprite> band = px::Sprite::create("webobi.png");
        band->setPosition(w / 2, 800);
        band->setOpacity(0);
        addChild(band, kNoticeZ, kTagNoticeBand);
        band->runAction(px::fadeIn(kFade));
        addCaption(*band, "コピーライト", 0.5f, {272, 20});
    }
    if (!childByTag(kTagNoticeBack)) {
        std::shared_ptr<px::Menu> back = px::Menu::create(
            {namedButton("backbutton1.png", "backbutton2.png", "webview_end", [this] { webview_end(); })});
        back->setPosition(w / 2 + 260, 830);
        back->setOpacity(0);
        addChild(back, kNoticeZ, kTagNoticeBack);
        back->runAction(px::fadeIn(kFade));
    }
}

void GameLayer::webview_end() {
    playOk();
    // The page closes at once, without a fade, so the buttons can be unlocked in this same call
    // and need no callback.
    for (int tag : {kTagCover, kTagNoticeBand, kTagNoticeBack}) removeChildByTag(tag, true);
    if (webView) webView->removeFromParent(true);
    setBackEnabled(*this, true);
    setMenuEnabled(*this, kBgMenu, true);
    setMenuEnabled(*this, kHelpMenu, true);
}

// ---- the help pages -------------------------------------------------------------------

void GameLayer::showAsobi() {
    const float w = visibleSize.width;
    // Set before the board opens, so each visit starts at the first page wherever the last one
    // ended.
    helpPage = 0;
    // The locks on the screen's own menus; showInfo adds those on the back menu and the slider.
    // asobi_cback2 releases both groups.
    for (const char* name : {kStyleMenu, kNekoMenu, kBgMenu, kHelpMenu}) setMenuEnabled(*this, name, false);
    showInfo(kBoardHelp);

    std::shared_ptr<px::MenuItemSprite> back =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "page_back", [this] { page_back(); });
    back->setTag(kTagHelpBack);
    addCaption(*back, "もどる", 0.55f, {64, 45});
    // There is no page before the first one, so this starts off and grey. show_helppage turns it
    // on once the page index is above 0.
    back->setEnabled(false);
    back->setColor(kOffGrey);
    std::shared_ptr<px::MenuItemSprite> next =
        namedButton("btn_top_on0.png", "btn_top_off0.png", "page_next", [this] { page_next(); });
    next->setTag(kTagHelpNext);
    addCaption(*next, "つぎへ", 0.55f, {64, 45});
    // Off but not greyed, because info_cback enables it as soon as the board has faded in.
    next->setEnabled(false);
    std::shared_ptr<px::Menu> pages = px::Menu::create({back, next});
    pages->alignItemsHorizontallyWithPadding(80);
    pages->setPosition(w / 2, 260);
    pages->setOpacity(0);
    addChild(pages, kNoticeZ);
    popupMenu = pages;
    pages->runAction(popupRise());
}

void GameLayer::show_helppage(int page) {
    const int shown = helpPage;
    // Requests past either end stay on the nearest page: asking for 4 gives 3 and asking for -1
    // gives 0.
    helpPage = std::clamp(page, 0, kLastHelpPage);
    if (popupBoard) popupBoard->setTexture("board/" + asobiPageNames[helpPage] + ".png");
    // The page just left is dropped from the cache after the board has its new picture. If the
    // clamp kept the same page, its texture is still on show and must stay.
    if (shown != helpPage) px::engine().textures().remove("board/" + asobiPageNames[shown] + ".png");
    if (!popupMenu) return;
    // Page 0 allows only forward, page 3 only back, and pages 1 and 2 both.
    setItemState(popupMenu->childByTagAs<px::MenuItem>(kTagHelpBack), helpPage > 0);
    setItemState(popupMenu->childByTagAs<px::MenuItem>(kTagHelpNext), helpPage < kLastHelpPage);
}

void GameLayer::page_next() {
    playOk();
    show_helppage(helpPage + 1);
}

void GameLayer::page_back() {
    playOk();
    show_helppage(helpPage - 1);
}

// Closes the help pages. The back menu's fade carries the call to asobi_cback2, and the cover,
// board and page menu leave over the same time.
void GameLayer::asobipop_close() {
    playOk();
    if (popupBackMenu) {
        popupBackMenu->setEnabled(false);
        popupBackMenu->runAction(
            px::sequence({px::fadeOut(kFade), px::callFunc([this] { asobi_cback2(); })}));
    }
    // Stops the pages from being turned while the board is on its way out.
    if (popupMenu) popupMenu->setEnabled(false);
    if (px::Node* cover = childByTag(kTagCover)) cover->runAction(px::fadeOut(kFade));
    if (popupBoard) popupBoard->runAction(popupDrop());
    if (popupMenu) popupMenu->runAction(popupDrop());
    if (bigAnime) {
        bigAnime->setMovementHandler(nullptr);
        bigAnime->play("move2");
    }
}

// Removes the nodes first and then their data and textures. Unlike info_cback2, it neither raises
// the tutorial stage nor saves it, so reading the help has no effect on the tutorial.
void GameLayer::asobi_cback2() {
    if (popupBackMenu) popupBackMenu->removeFromParent(true);
    removeChildByTag(kTagCover, true);
    if (popupBoard) popupBoard->removeFromParent(true);
    if (popupMenu) popupMenu->removeFromParent(true);
    if (bigAnime) bigAnime->removeFromParent(true);
    releaseBigCat();
    // One removal is enough here, since show_helppage has already dropped each page as it was
    // left.
    if (helpPage >= 0 && helpPage <= kLastHelpPage)
        px::engine().textures().remove("board/" + asobiPageNames[helpPage] + ".png");
    // The board locked the whole back menu; the picture swap only its item.
    if (subBackMenu) subBackMenu->setEnabled(true);
    setBackEnabled(*this, true);
    // The slider was disabled by lockScreen when the board opened, not by showAsobi.
    if (volumeSlider) volumeSlider->setEnabled(true);
    for (const char* name : {kStyleMenu, kNekoMenu, kBgMenu, kHelpMenu}) setMenuEnabled(*this, name, true);
}

}  // namespace purrlux
