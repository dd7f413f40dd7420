// The main screen: the background, the cat window and the title board that
// stay for the whole run, the screen built when play starts, the frame every
// other screen opens into (and the rebuild when it closes), the bobbing
// badges, the peeking cat in the cat window and the number-style toggle.
#include <charconv>
#include <string>
#include <string_view>

#include "game/core/frame_update.h"
#include "game/core/label_text.h"
#include "game/core/screen_parts.h"
#include "game/core/ui_style.h"
#include "game/data/game_layer.h"
#include "game/data/number_format.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr const char* kTitleCaption = "集めた【ねこ】のスタンプが押せるよ！";
constexpr const char* kMainCaption = "施設";

// Where the peeking cat waits, hidden behind the background, before it rises
// into the cat window.
constexpr float kPeekRestY = 811;
constexpr float kPeekXFromCentre = -240;

bool isCatIndex(int cat) {
    return cat >= 0 && cat < kNekoCount;
}

// The lamp behind the cat: dark until the first watt per second lights it.
void addLamp(GameLayer& g) {
    std::shared_ptr<px::Armature> lamp = px::Armature::create("Light_CHR");
    lamp->setPosition(g.visibleSize.width / 2, 515);
    lamp->play(g.lightOn ? "Light" : "Del");
    g.addChild(lamp, kZCenter);
    g.lightAnime = lamp;
}

// The socket under the cat: below the screen until the first ソケットさん raises it.
void addSocket(GameLayer& g) {
    std::shared_ptr<px::Sprite> socket = px::Sprite::createWithFrameName("socket1.png");
    socket->setPosition(g.visibleSize.width / 2, g.socketShown ? kSocketShownY : kSocketHiddenY);
    g.addChild(socket, kZSocket);
    g.socketSprite = socket;
}

// The cat in the middle of the main screen, in the current slot: the chosen
// petting cat with its idle cycle, or the plain body when none is chosen (or
// a save names none that exists). Returns whether it is a collected cat.
bool addCenterCat(GameLayer& g) {
    const float w = g.visibleSize.width;
    if (isCatIndex(g.centerNeko)) {
        g.njson_manage(g.centerNeko);
        std::shared_ptr<px::Armature> cat = px::Armature::create("Neko_CHR" + g.nekoNumbers[g.centerNeko]);
        cat->setPosition(w / 2, 397);
        cat->setScale(0.8f);
        cat->play("Stand");
        cat->setMovementHandler([&g](px::Armature&, px::MovementEventType type, const std::string&) {
            if (type == px::MovementEventType::Complete) g.set_nekoanime();
        });
        g.addChild(cat, kZCenter);
        g.nekoAnime[g.nekoSlot] = cat;
        return true;
    }
    std::shared_ptr<px::Armature> body = px::Armature::create("Hontai_CHR");
    body->setPosition(w / 2, 515);
    body->play("Stop");
    g.addChild(body, kZCenter);
    g.nekoAnime[g.nekoSlot] = body;
    return false;
}

std::shared_ptr<px::Label> bitmapLabel(const std::string& text, float scale) {
    std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, text);
    label->setScale(scale);
    return label;
}

// A menu item of two sprite frames, named after the callback it calls so the
// simulator (and a tester) can find it.
std::shared_ptr<px::MenuItemSprite> button(const std::string& normal, const std::string& selected,
                                           const char* callbackName, std::function<void()> callback) {
    std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
        normal, selected, [callback = std::move(callback)](px::MenuItem&) { callback(); });
    item->setName(callbackName);
    return item;
}

// Depth-first search for a node by tag (the options panel keeps its style
// buttons inside its own menu).
px::Node* findByTag(px::Node& root, int tag) {
    for (const px::NodePtr& child : root.children()) {
        if (child->tag() == tag) return child.get();
        if (px::Node* found = findByTag(*child, tag)) return found;
    }
    return nullptr;
}

void setChildrenVisible(px::Node& layer, int firstTag, int lastTag, bool visible) {
    for (int tag = firstTag; tag <= lastTag; ++tag) {
        if (px::Node* node = layer.childByTag(tag)) node->setVisible(visible);
    }
}

void setZOrder(px::Node* node, int z) {
    if (node) node->setLocalZOrder(z);
}

// The back button of a back menu, when a tap on it would fire.
px::MenuItem* readyBackItem(const px::Handle<px::Menu>& menu) {
    if (!menu || !menu->isEnabled() || !menu->isRunning() || !menu->isVisibleInTree()) return nullptr;
    px::MenuItem* item = menu->childByTagAs<px::MenuItem>(kTagBackItem);
    return item && item->isEnabled() && item->isVisible() ? item : nullptr;
}

}  // namespace

// ---- the part that stays from the title on ------------------------------------------

void GameLayer::showBackground() {
    const float w = visibleSize.width;

    std::shared_ptr<px::Sprite> bg = px::Sprite::create(backgroundFile(*this, ""));
    bg->setPosition(w / 2, 480);
    addChild(bg, kZBackground);
    bgSprite = bg;

    std::shared_ptr<px::Sprite> window = px::Sprite::createWithFrameName("neko_window.png");
    window->setPosition(w / 2, 1073);
    window->setColor({0, 0, 1});
    addChild(window, kZCatWindow);
    nekoWindow = window;

    // The peeking cat: added right after the window at the same z-order, so
    // it draws over the window but under the background and the title board.
    // It has no picture until showNekowindow gives it a cat.
    std::shared_ptr<px::Sprite> peeking = px::Sprite::create();
    peeking->setAnchorPoint({0.5f, 0});
    peeking->setPosition(w / 2 + kPeekXFromCentre, kPeekRestY);
    peeking->setOpacity(0);
    addChild(peeking, kZCatWindow, kTagPeekingCat);

    std::shared_ptr<px::Sprite> board = px::Sprite::createWithFrameName("bg_ita.png");
    board->setPosition(w / 2, 985);
    addChild(board, kZTitleBoard);
    titleBoard = board;
    std::shared_ptr<px::Label> caption = bitmapLabel(kTitleCaption, 0.6f);
    caption->setAnchorPoint({0, 0});
    caption->setAlignment(px::TextHAlign::Left);
    caption->setPosition(10, 5);
    board->addChild(caption, 0, kTagScreenTitle);
}

// ---- the main screen --------------------------------------------------------------

void GameLayer::Maingame_Start() {
    showTopButton();
    showBlackNeko();
    showTimerLabel();
    showPlusLabel();
    showMidButton();
    showHiyo();

    const float w = visibleSize.width;
    std::shared_ptr<px::Armature> cursor = px::Armature::create("Cursor_CHR");
    cursor->setPosition(0, -300);
    cursor->play("Flash");
    addChild(cursor, kZRaisedWindow);
    cursorAnime = cursor;

    std::shared_ptr<px::MenuItemSprite> back =
        button("backbutton1.png", "backbutton2.png", "result_Back", [this] { result_Back(); });
    back->setEnabled(false);
    back->setTag(kTagBackItem);
    std::shared_ptr<px::Menu> backMenu = px::Menu::create({back});
    backMenu->setPosition(w / 2 + 260, 690);
    backMenu->setOpacity(0);
    addChild(backMenu, kZBackButton);
    subBackMenu = backMenu;
}

void GameLayer::showBlackNeko() {
    const float w = visibleSize.width;

    addLamp(*this);
    if (addCenterCat(*this)) nekoAnimeCat[nekoSlot] = centerNeko;
    addSocket(*this);

    std::shared_ptr<px::Sprite> area = px::Sprite::createWithFrameName("atari_red.png");
    area->setPosition(w / 2, 525);
    area->setVisible(false);
    addChild(area, kZCenter);
    nadeArea = area;
}

void GameLayer::showTimerLabel() {
    const float w = visibleSize.width;

    std::shared_ptr<px::Sprite> board = px::Sprite::createWithFrameName("blackboard.png");
    board->setPosition(w / 2, 717);
    board->setOpacity(120);
    addChild(board, kZBlackboard, kTagBlackboard);

    insComma(numberStyle, _watnow, 2);
    std::shared_ptr<px::Label> watts = bitmapLabel(numberText, 0.73f);
    watts->setPosition(w / 2, 746);
    addChild(watts, kZBlackboard);
    watLabel = watts;

    std::shared_ptr<px::Armature> thunder = px::Armature::create("Thunder_CHR");
    thunder->play("Animation1");
    thunder->setPosition(w / 2 - (watts->contentSize().width / 2) * 0.73f - 27, 743);
    addChild(thunder, kZBlackboard);
    thunderAnime = thunder;

    insComma(numberStyle, _plussec, 1);
    std::shared_ptr<px::Label> perSecond = bitmapLabel(kPerSecondPrefix + numberText, 0.68f);
    perSecond->setPosition(w / 2, 695);
    addChild(perSecond, kZBlackboard);
    misecLabel = perSecond;
}

namespace {

// Options, results, shop and facility list, side by side.
void addMenuRow(GameLayer& g) {
    std::shared_ptr<px::Menu> mid = px::Menu::create({
        button("btn_mid_on0.png", "btn_mid_off0.png", "midAction0", [&g] { g.midAction0(); }),
        button("btn_mid_on1.png", "btn_mid_off1.png", "midAction1", [&g] { g.midAction1(); }),
        button("btn_mid_on2.png", "btn_mid_off2.png", "midAction2", [&g] { g.midAction2(); }),
        button("btn_mid_on3.png", "btn_mid_off3.png", "midAction3", [&g] { g.midAction3(); }),
    });
    mid->alignItemsHorizontallyWithPadding(10);
    mid->setPosition(g.visibleSize.width / 2, 200);
    g.addChild(mid, kZMainButtons);
    g.midButtonMenu = mid;
}

// The badges rest below the screen until mark_move lifts them.
void addBadges(GameLayer& g) {
    const float w = g.visibleSize.width;
    if (!g.childByTag(kTagResultsBadge)) {
        std::shared_ptr<px::Sprite> badge = px::Sprite::createWithFrameName("ball_2.png");
        badge->setPosition(w / 2 - 25, -200);
        g.addChild(badge, kZMainButtons, kTagResultsBadge);
        g.resultsBadge = badge;
    }
    if (!g.childByTag(kTagShopBadge)) {
        std::shared_ptr<px::Sprite> badge = px::Sprite::createWithFrameName("ball.png");
        badge->setPosition(w / 2 + 116, -200);
        g.addChild(badge, kZMainButtons, kTagShopBadge);
        g.shopBadge = badge;
    }
    if (!g.childByTag(kTagShopCount)) {
        std::shared_ptr<px::Label> count = bitmapLabel("", 0.45f);
        count->setPosition(w / 2 + 116, -190);
        g.addChild(count, kZMainButtons, kTagShopCount);
        g.shopCountLabel = count;
    }
    if (auto* count = g.childByTagAs<px::Label>(kTagShopCount))
        count->setString(std::to_string(GameLayer::_sellitem));
}

// "ねこ交代" waits off the right edge; it slides in once there is another cat
// to switch to.
void addExchangeButton(GameLayer& g) {
    std::shared_ptr<px::MenuItemSprite> exchange =
        button("btn_koukan_on.png", "btn_koukan_on.png", "neko_koukan", [&g] { g.neko_koukan(); });
    exchange->setTag(kTagExchangeItem);
    std::shared_ptr<px::Menu> row = px::Menu::create({exchange});
    row->setPosition(g.visibleSize.width / 2 + 488, 640);
    g.addChild(row, kZMainButtons);
    g.exchangeMenu = row;
    if (g.nekoKindsOwned != 0 && (g.nekoKindsOwned > 1 || g.centerNeko != kNone))
        row->runAction(px::moveBy(0.5, {-250, 0}));
}

// "ガチャ" and the two share logos; the tutorial unlocks them (and the menu
// row) stage by stage.
void addDrawAndShareButtons(GameLayer& g) {
    const float w = g.visibleSize.width;
    std::shared_ptr<px::Menu> draw = px::Menu::create(
        {button("btn_gacha_on.png", "btn_gacha_off.png", "gacha_gamen", [&g] { g.gacha_gamen(); })});
    draw->setPosition(w / 2 + 225, 345);
    g.addChild(draw, kZMainButtons);
    g.gachaMenu = draw;

    std::shared_ptr<px::Menu> share = px::Menu::create({
        button("fblogo80.png", "fblogo80.png", "snsAction0", [&g] { g.snsAction0(); }),
        button("twlogo80.png", "twlogo80.png", "snsAction1", [&g] { g.snsAction1(); }),
    });
    share->alignItemsHorizontallyWithPadding(10);
    share->setPosition(w / 2 - 230, 336);
    g.addChild(share, kZMainButtons);
    g.shareMenu = share;

    if (g.tutorialStage == kTutorialFinished) return;
    if (g.tutorialStage < 4 && g.midButtonMenu) g.midButtonMenu->setColor(kGreyedOut);
    if (g.tutorialStage < 5) {
        draw->setVisible(false);
        share->setVisible(false);
    }
}

// The video icon and, in its place while a bonus runs, the countdown window.
void addVideoButton(GameLayer& g) {
    const float w = g.visibleSize.width;
    std::shared_ptr<px::MenuItemSprite> video =
        button("douga_icon.png", "douga_icon.png", "dougaAction", [&g] { g.dougaAction(); });
    video->setScale(1.25f);
    std::shared_ptr<px::Menu> row = px::Menu::create({video});
    row->setPosition(w / 2 - 245, 605);
    g.addChild(row, kZBackground);
    g.videoButtonMenu = row;

    std::shared_ptr<px::Sprite> window = px::Sprite::create("douga_window.png");
    window->setPosition(w / 2 - 250, 615);
    g.addChild(window, kZBackground);
    g.videoTimeWindow = window;
    std::shared_ptr<px::Label> caption = bitmapLabel("残り時間", 0.39f);
    caption->setPosition(60, 41);
    window->addChild(caption, 0, kTagBonusCaption);
    std::shared_ptr<px::Label> timeLeft = bitmapLabel(bonusTimeText(GameLayer::_dougatime), 0.45f);
    timeLeft->setPosition(60, 17);
    window->addChild(timeLeft, 0, kTagBonusTime);
    g.bonusTimeLabel = timeLeft;

    applyVideoButtonRule(g);
}

}  // namespace

void GameLayer::showMidButton() {
    addMenuRow(*this);
    addBadges(*this);
    addExchangeButton(*this);
    addDrawAndShareButtons(*this);
    addVideoButton(*this);
}

// ---- the peeking cat ---------------------------------------------------------------

void GameLayer::showNekowindow() {
    if (nekoKindsOwned <= 0 || nekoKindsOwned > kNekoCount) return;
    const long r = px::engine().platform().lrand48();
    const int idx = ownedList[r % nekoKindsOwned];
    auto* peeking = childByTagAs<px::Sprite>(kTagPeekingCat);
    if (!peeking || !isCatIndex(idx)) return;

    peeking->setSpriteFrame("ss" + nekoNumbers[idx] + ".png");
    peeking->setPosition(visibleSize.width / 2 + kPeekXFromCentre, kPeekRestY);
    peeking->setAnchorPoint({0.5f, 0});
    peeking->setOpacity(255);
    // One peek at a time: a new start (after a draw) replaces the running one
    // rather than stacking a second chain of peeks on the same picture.
    peeking->stopAllActions();
    peekRun.runOn(*peeking, [this] {
        return px::sequence({
            px::moveBy(0.2, {0, 204}),
            px::moveBy(0.05, {0, -5}),
            px::delay(7),
            px::fadeOut(1),
            px::callFunc([this] { showNekowindow(); }),
        });
    });
}

// ---- the sub-screen frame ------------------------------------------------------------

void GameLayer::showSubview() {
    const float w = visibleSize.width;
    if (titleBoard) {
        if (auto* caption = titleBoard->childByTagAs<px::Label>(kTagScreenTitle)) {
            const bool known = _gamestatus >= 0 && _gamestatus < kScreenTitleCount;
            caption->setString(known ? screenTitles[_gamestatus] : "");
        }
    }

    std::shared_ptr<px::Sprite> bg = px::Sprite::create(backgroundFile(*this, ""));
    bg->setPosition(w / 2, 480);
    bg->setOpacity(0);
    addChild(bg, kZSubBackground);
    subBg = bg;
    std::shared_ptr<px::Sprite> cover = px::Sprite::create(backgroundFile(*this, "_cover"));
    cover->setPosition(w / 2, 810);
    cover->setOpacity(0);
    addChild(cover, kZSubCover);
    subCover = cover;

    bg->runAction(px::sequence({px::fadeIn(kFadeSeconds), px::callFunc([this] { showSub_cback(); })}));
    cover->runAction(px::fadeIn(kFadeSeconds));
    if (subBackMenu) subBackMenu->runAction(px::fadeIn(kFadeSeconds));

    // The watts stay readable over every sub-screen.
    setZOrder(childByTag(kTagBlackboard), kZOverSubScreen);
    setZOrder(watLabel.get(), kZOverSubScreen);
    setZOrder(thunderAnime.get(), kZOverSubScreen);
    setZOrder(misecLabel.get(), kZOverSubScreen);
    setZOrder(nekoWindow.get(), kZRaisedWindow);
    setZOrder(childByTag(kTagPeekingCat), kZRaisedWindow);
    setZOrder(titleBoard.get(), kZRaisedTitle);

    if (midButtonMenu) midButtonMenu->setPosition(0, -500);
    if (exchangeMenu) exchangeMenu->setPosition(0, -500);
    if (shareMenu) shareMenu->setPosition(0, -500);
    if (gachaMenu) gachaMenu->setPosition(-500, -500);
    if (videoButtonMenu) videoButtonMenu->setEnabled(false);

    px::engine().audio().playEffect(kSoundOk, false);
}

void GameLayer::showSub_cback() {
    // Only one cat's skeleton and pictures stay loaded: the main screen's
    // heavy parts go while a sub-screen covers them.
    if (lightAnime) lightAnime->removeFromParent(true);
    if (nekoAnime[nekoSlot]) nekoAnime[nekoSlot]->removeFromParent(true);
    if (socketSprite) socketSprite->removeFromParent(true);
    neko_kaihou(nekoAnimeCat[nekoSlot]);
    for (int k = 0; k < kStrokeLabelCount; ++k) {
        while (px::Node* label = childByTag(kTagFirstStrokeLabel + k)) removeChild(label, true);
    }

    if (bgSprite) bgSprite->setVisible(!bgSprite->isVisible());
    setChildrenVisible(*this, kTagFirstLevelLabel, kTagLastPriceLabel, false);

    if (subBackMenu) {
        if (auto* back = subBackMenu->childByTagAs<px::MenuItem>(kTagBackItem)) back->setEnabled(true);
    }
}

void GameLayer::sub_back() {
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    main_open();

    if (titleBoard) {
        if (auto* caption = titleBoard->childByTagAs<px::Label>(kTagScreenTitle))
            caption->setString(kMainCaption);
    }

    if (subBg) subBg->removeFromParent(true);
    if (subCover) {
        subCover->removeAllChildren(true);
        subCover->removeFromParent(true);
    }
    if (topFrame) topFrame->removeFromParent(true);

    setZOrder(nekoWindow.get(), kZCatWindow);
    setZOrder(childByTag(kTagPeekingCat), kZCatWindow);
    setZOrder(titleBoard.get(), kZTitleBoard);
    setZOrder(childByTag(kTagBlackboard), kZBlackboard);
    setZOrder(watLabel.get(), kZBlackboard);
    setZOrder(thunderAnime.get(), kZBlackboard);
    setZOrder(misecLabel.get(), kZBlackboard);

    if (midButtonMenu) midButtonMenu->setPosition(w / 2, 200);
    if (gachaMenu) gachaMenu->setPosition(w / 2 + 225, 345);
    if (shareMenu) shareMenu->setPosition(w / 2 - 230, 336);
    if (exchangeMenu) exchangeMenu->setPosition(nekoKindsOwned != 0 ? w / 2 + 238 : w + 238, 640);

    if (videoButtonMenu) videoButtonMenu->setEnabled(true);

    if (subBackMenu) {
        subBackMenu->runAction(px::fadeOut(kFadeSeconds));
        if (auto* back = subBackMenu->childByTagAs<px::MenuItem>(kTagBackItem)) back->setEnabled(false);
    }
}

void GameLayer::main_open() {
    addLamp(*this);
    addCenterCat(*this);
    nekoAnimeCat[nekoSlot] = isCatIndex(centerNeko) ? centerNeko : kNone;
    addSocket(*this);

    showPlusLabel();

    if (bgSprite) bgSprite->setVisible(!bgSprite->isVisible());
    setChildrenVisible(*this, kTagFirstLevelLabel, kTagLastPriceLabel, true);
}

// ---- per frame: the bobbing badges and pointer -----------------------------------------

void GameLayer::mark_move() {
    const int p = ((bobPhase % kBobTableSize) + kBobTableSize) % kBobTableSize;
    const double bob = 1.5 * bobTable[p];
    const int a = static_cast<int>(200 + bob);
    const int c = static_cast<int>(200 + 1.5 * bobTable[(p + 16) % kBobTableSize]);

    if (px::Sprite* badge = resultsBadge.get()) badge->setPositionY(_markflg ? a + 40 : -200);
    const bool onSale = _sellitem != 0;
    if (px::Sprite* badge = shopBadge.get()) badge->setPositionY(onSale ? c + 40 : -200);
    if (px::Label* count = shopCountLabel.get()) {
        count->setPositionY(onSale ? c + 42 : -200);
        char text[16];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, _sellitem);
        showText(*count, std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    }
    if (gachaMenu) gachaMenu->setPositionY(static_cast<float>(345 + bob));
    if (!infoBoardOpen) {
        if (px::Sprite* pointer = tutorialPointer.get()) {
            if (tutorialStage < 3)
                pointer->setPositionY(static_cast<float>(700 + bob));
            else if (tutorialStage == 3)
                pointer->setPositionY(static_cast<float>(820 + bob));
        }
    }
    bobPhase = (p + 1) % kBobTableSize;
}

// ---- the number style --------------------------------------------------------------

void GameLayer::watAction() {
    px::engine().audio().playEffect(kSoundOk, false);
    numberStyle = static_cast<std::int16_t>((numberStyle + 1) % 2);
    option_save();

    const int current = numberStyle == kNumberStyleComma ? kTagCommaStyleButton : kTagUnitStyleButton;
    const int other = current == kTagCommaStyleButton ? kTagUnitStyleButton : kTagCommaStyleButton;
    if (auto* on = dynamic_cast<px::MenuItem*>(findByTag(*this, current))) {
        on->setColor(kWhite);
        on->setEnabled(false);
    }
    if (auto* off = dynamic_cast<px::MenuItem*>(findByTag(*this, other))) {
        off->setColor(kOffGrey);
        off->setEnabled(true);
    }

    if (misecLabel) {
        insComma(numberStyle, _plussec, 1);
        misecLabel->setString(kPerSecondPrefix + numberText);
    }
}

void GameLayer::backKey() {
    // A popup's back button covers the sub-screen's: while a popup is up only
    // its own button counts, even while it is still fading in.
    const bool popupUp = popupBackMenu && popupBackMenu->isRunning();
    px::MenuItem* item = readyBackItem(popupUp ? popupBackMenu : subBackMenu);
    if (!item || !item->parent()) return;
    // A tap at the button's centre, so the key goes through the same touch
    // routing (and whatever covers the button) as a finger would.
    const px::Rect box = item->boundingBox();
    const px::Vec2 at = item->parent()->convertToWorldSpace({box.midX(), box.midY()});
    px::Director& director = px::engine().director();
    director.queueTouch(px::TouchPhase::Began, at);
    director.queueTouch(px::TouchPhase::Ended, at);
}

}  // namespace purrlux
