// The collection book: a scrolling grid of 271 windows, the detail view of
// a collected cat with its panel, jewels and sparkles, flicks between owned
// cats, choosing the petting cat, and the main screen's exchange button.
#include <cstdio>
#include <string>

#include "game/core/list_gesture.h"
#include "game/core/screen_parts.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/draw/cat_animation.h"
#include "game/draw/draw_rules.h"
#include "game/draw/draw_stage.h"
#include "game/draw/draw_ui.h"
#include "game/meta/title.h"
#include "px/engine.h"

namespace purrlux {

using namespace drawui;

namespace {

constexpr int kTagLastCatCell = kTagFirstCatCell + kNekoCount - 1;

bool isCatIndex(int cat) {
    return cat >= 0 && cat < kNekoCount;
}

// Grid: five columns 128 apart, rows 155 apart, scrolled by listScroll.
px::Vec2 cellPlace(const GameLayer& g, int i) {
    // Cell 7 is column 2, row 1: centred across the screen, at y 545 while listScroll is 0. A
    // larger listScroll moves the cells up.
    const int column = i % 5;
    const int row = i / 5;
    return {g.visibleSize.width / 2 - 256 + 128.0f * static_cast<float>(column),
            static_cast<float>(700 - 155 * row + g.listScroll)};
}

// Linear search for the cat's place in ownedList, -1 if it is not there. The second bound keeps
// the search within kNekoCount entries even if nekoKindsOwned is larger.
int ownedPosition(const GameLayer& g, int cat) {
    for (int k = 0; k < g.nekoKindsOwned && k < kNekoCount; ++k) {
        if (g.ownedList[k] == cat) return k;
    }
    return -1;
}

// Does not clear the slot first: an earlier occupant would lose its entries in nekoAnime and
// nekoAnimeCat, and removeCatInSlot could no longer find it. The call to njson_manage here is
// paired with neko_kaihou there, which is why the cat's number is stored beside the armature.
std::shared_ptr<px::Armature> addCat(GameLayer& g, int cat, int slot, px::Vec2 at, float scale,
                                     const char* movement, int z) {
    g.njson_manage(cat);
    std::shared_ptr<px::Armature> a = px::Armature::create(catArmatureName(g.nekoNumbers[cat]));
    a->setPosition(at);
    a->setScale(scale);
    a->play(movement);
    g.addChild(a, z);
    g.nekoAnime[slot] = a;
    g.nekoAnimeCat[slot] = cat;
    return a;
}

// Takes the armature off the layer before passing its cat to neko_kaihou. The slot's cat number is
// needed for that call, so it is reset last.
void removeCatInSlot(GameLayer& g, int slot) {
    remove(g.nekoAnime[slot].get());
    g.neko_kaihou(g.nekoAnimeCat[slot]);
    g.nekoAnimeCat[slot] = kNone;
}

void idleWhenDone(GameLayer& g, px::Armature& a) {
    // The handler holds the layer by reference, so the layer has to outlive the armature. Movement
    // events other than Complete are ignored.
    a.setMovementHandler([&g](px::Armature&, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) g.set_nekoanime();
    });
}

void addRarity(GameLayer& g, int cat, bool fadeIn) {
    // The old mark goes first, so that flicking between cats does not stack marks on one another.
    remove(g.rarityMark.get());
    std::shared_ptr<px::Sprite> mark =
        px::Sprite::createWithFrameName(g.rarityFrames[g.nekos[cat].kind % 6] + ".png");
    mark->setPosition(g.visibleSize.width / 2 - 260, 910);
    g.addChild(mark, kZDetailCat);
    if (fadeIn) {
        mark->setOpacity(0);
        mark->runAction(px::fadeIn(0.2));
    }
    g.rarityMark = mark;
}

// Hides the cells instead of removing them, so leaving the detail view brings the grid back
// without building it again.
void setCellsVisible(GameLayer& g, bool visible) {
    for (const px::Handle<px::Sprite>& handle : g.catCells) {
        if (px::Sprite* cell = handle.get()) cell->setVisible(visible);
    }
}

void removeCells(GameLayer& g) {
    for (int tag = kTagFirstCatCell; tag <= kTagLastCatCell; ++tag) g.removeChildByTag(tag, true);
}

void fadeWatts(GameLayer& g, bool in) {
    // The board returns to opacity 120, not to fully opaque, so it needs fadeTo where the labels
    // below can use fadeIn.
    if (px::Node* board = g.childByTag(kTagBlackboard))
        board->runAction(in ? px::fadeTo(0.2, 120) : px::fadeOut(0.2));
    for (px::Node* n :
         {static_cast<px::Node*>(g.watLabel.get()), static_cast<px::Node*>(g.thunderAnime.get()),
          static_cast<px::Node*>(g.misecLabel.get())}) {
        if (n) n->runAction(in ? px::fadeIn(0.2) : px::fadeOut(0.2));
    }
}

// Called anew for the panel and for each jewel, so every node runs an action of its own. The 0.1 s
// delay matches the one on the panel's texts in syousai_paraon, which keeps them all in step.
px::ActionPtr panelRise() {
    return px::sequence({px::delay(0.1), riseIn()});
}

}  // namespace

// ---- the grid ----------------------------------------------------------------

void GameLayer::showZukanButton() {
    listPlacedFor = kListNotPlaced;  // cells kept from before are placed again on the first frame
    for (int i = 0; i < kNekoCount; ++i) {
        // Cells that still exist are left alone, so a repeated call just fills the gaps.
        if (catCells[i]) continue;
        const bool owned = nekoOwned[i] != kStageMissing;
        std::shared_ptr<px::Sprite> cell = px::Sprite::create(owned ? "get_window.png" : "no_window.png");
        cell->setPosition(cellPlace(*this, i));
        cell->setOpacity(0);
        addChild(cell, kZListEntry, kTagFirstCatCell + i);
        catCells[i] = cell;
        if (owned) {
            std::shared_ptr<px::Sprite> picture =
                px::Sprite::createWithFrameName("ss" + nekoNumbers[i] + ".png");
            // Anchored at its bottom centre, so pictures of different heights all stand on the
            // same line, 9 above the window's lower edge.
            picture->setAnchorPoint({0.5f, 0});
            picture->setPosition(64, 9);
            cell->addChild(picture);
        } else {
            // Windows are numbered from 1, one above the index. The widest number has three
            // digits, which with the terminator fits the 8 bytes; %3d pads shorter ones with
            // spaces.
            char number[8];
            std::snprintf(number, sizeof number, "%3d", i + 1);
            std::shared_ptr<px::Label> text = px::Label::createWithSystemFont(number, "fonts/arial.ttf", 22);
            text->setPosition(60, 60);
            cell->addChild(text);
        }
        cell->runAction(px::fadeIn(0.2));
    }
}

void GameLayer::update_zukan() {
    ListGesture gesture = listGestureOf(*this);
    // Coasting comes before the placement check, so that the cells follow a scroll value changed
    // in this same frame.
    listCoast(gesture, bookListShape());
    // Without this return all the cells would be repositioned every frame, even while the list
    // rests.
    if (!listNeedsPlacing(listPlacedFor, listScroll)) return;
    for (int i = 0; i < kNekoCount; ++i) {
        if (px::Sprite* cell = catCells[i].get()) cell->setPosition(cellPlace(*this, i));
    }
}

void GameLayer::TouchZukan(int x, int y) {
    ListGesture gesture = listGestureOf(*this);
    const ListShape list = bookListShape();
    if (!listPressAllowed(gesture, y, list)) return;
    // A touch on a list that is still moving just catches it; no window is picked by that touch.
    if (listVelocity != 0) {
        listCatch(gesture, y);
        return;
    }
    const int index = listEntryAt(*this, list, {static_cast<float>(x), static_cast<float>(y)});
    // The range check has to come first: a touch outside the windows may give an index that must
    // not reach nekoOwned.
    const bool collected = isCatIndex(index) && nekoOwned[index] != kStageMissing;
    // Presses that hit no collected cat are passed on too, with collected false, before the early
    // return below.
    listPress(gesture, y, index, collected);
    if (!collected) return;
    // The yellow stays until syousai_cback turns the cell at listTouchedIndex white again, once
    // the detail panel has risen.
    if (px::Sprite* cell = catCells[index].get()) cell->setColor(kYellow);
}

// ---- the detail view -----------------------------------------------------------

void GameLayer::syousaiset(int cat) {
    if (!isCatIndex(cat)) return;
    const float w = visibleSize.width;
    // The back button and flicks stay locked from here until syousai_cback, which runs at the end
    // of the panel's rise.
    setMenuEnabled(subBackMenu.get(), false);
    detailBusy = true;

    if (earningPaused) {
        std::shared_ptr<px::Menu> share = px::Menu::create({
            button("fblogo80.png", "fblogo80.png", "snsAction0", [this] { snsAction0(); }),
            button("twlogo80.png", "twlogo80.png", "snsAction1", [this] { snsAction1(); }),
        });
        share->alignItemsHorizontallyWithPadding(10);
        addChild(share, kZDetailButtons);
        shareMenu = share;
    }
    // While earning runs, a share menu that already exists is borrowed and moved into view;
    // syousai_back parks it off screen again. The one created above for paused earning is removed
    // there instead.
    if (shareMenu) {
        shareMenu->setPosition(w / 2 - 230, 336);
        shareMenu->setLocalZOrder(kZDetailButtons);
    }

    if (subBg) subBg->runAction(px::tintTo(0.2, kWhite));
    if (subCover) subCover->runAction(px::tintTo(0.2, kWhite));
    setCellsVisible(*this, false);
    if (!earningPaused) fadeWatts(*this, false);

    // The cat plays "Stand" first, and the handler set on the next line calls set_nekoanime when
    // that movement is complete.
    std::shared_ptr<px::Armature> a = addCat(*this, cat, nekoSlot, {w / 2, 397}, 1.0f, "Stand", kZDetailCat);
    idleWhenDone(*this, *a);
    addRarity(*this, cat, true);

    // The window must exist before syousai_paraon runs: the callback that unlocks the view hangs
    // on the window's rise, so without it the back button would stay disabled.
    addStatusWindow(*this, 100, kZSubBackground);
    for (int k = 0; k < 4; ++k) {
        if (childByTag(kTagFirstJewel + k)) continue;
        std::shared_ptr<px::Sprite> jewel = px::Sprite::createWithFrameName(jewelNames[k]);
        jewel->setScale(1.2f);
        // No position is given here, because syousai_paraon places, colours and fades in the
        // jewels each time a cat is shown.
        addChild(jewel, kZSubBackground, kTagFirstJewel + k);
    }

    addSetNekoButton(*this, kZDetailButtons);

    // Set before syousai_paraon, which reads the cat to show from detailNeko.
    detailNeko = cat;
    addSparkles(kZDetailButtons);
    syousai_paraon();
}

// Fills the panel for detailNeko and lets it rise. It serves both the opening of the view and the
// second half of a flick, so everything that depends on the cat is set here again, starting from
// opacity 0.
void GameLayer::syousai_paraon() {
    if (!isCatIndex(detailNeko)) return;
    const float w = visibleSize.width;
    const Neko& cat = nekos[detailNeko];
    if (statusWindow) {
        statusWindow->setOpacity(0);
        statusWindow->runAction(px::sequence({panelRise(), px::callFunc([this] { syousai_cback(); })}));
        for (int i = 0; i < 4; ++i) {
            auto* l = statusWindow->childByTagAs<px::Label>(kTagStatusName + i);
            if (!l) continue;
            // The first label takes the name, the other three take lines[0] to lines[2].
            l->setString(i == 0 ? cat.name : cat.lines[i - 1]);
            l->setOpacity(0);
            l->runAction(px::sequence({px::delay(0.1), px::fadeIn(0.2)}));
        }
    }
    const bool showJewels = growsByStages(cat.kind);
    for (int k = 0; k < 4; ++k) {
        px::Node* jewel = childByTag(kTagFirstJewel + k);
        if (!jewel) continue;
        // One jewel is lit per stage reached: with nekoOwned at 2 the first two are white and the
        // last two black. Kinds that do not grow by stages have their jewels hidden below, though
        // they are still positioned and animated.
        jewel->setColor(nekoOwned[detailNeko] >= k + 1 ? kWhite : kBlack);
        jewel->setPosition(w / 2 + 95 + 49.0f * k, 159);
        jewel->setOpacity(0);
        jewel->setVisible(showJewels);
        jewel->runAction(panelRise());
    }
}

// Last step of both opening the view and flicking: clears the yellow mark and lifts the lock on
// flicks and the back button.
void GameLayer::syousai_cback() {
    if (isCatIndex(listTouchedIndex)) {
        if (px::Sprite* cell = catCells[listTouchedIndex].get()) cell->setColor(kWhite);
    }
    detailBusy = false;
    setMenuEnabled(subBackMenu.get(), true);
}

// First half of the panel change in a flick. When the window has dropped, syousai_cback2 clears
// the old cat and calls syousai_paraon, whose rise in turn ends in syousai_cback.
void GameLayer::syousai_paraoff() {
    if (statusWindow) {
        statusWindow->runAction(px::sequence({dropOut(), px::callFunc([this] { syousai_cback2(); })}));
        for (int i = 0; i < 4; ++i) {
            if (px::Node* l = statusWindow->childByTag(kTagStatusName + i)) l->runAction(px::fadeOut(0.2));
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (px::Node* jewel = childByTag(kTagFirstJewel + k)) jewel->runAction(dropOut());
    }
}

void GameLayer::syousai_cback2() {
    // syousai_flick has already moved nekoSlot to the incoming cat, so the other slot holds the
    // one that left.
    removeCatInSlot(*this, (nekoSlot + 1) % 2);
    set_nekoanime();
    if (isCatIndex(detailNeko)) addRarity(*this, detailNeko, false);
    syousai_paraon();
}

void GameLayer::syousai_flick(int dir) {
    // The busy check also protects the two armature slots: a second flick during the slide would
    // need a slot that the leaving cat still occupies.
    if (nekoKindsOwned <= 1 || detailBusy) return;
    const int p = ownedPosition(*this, detailNeko);
    if (p < 0) return;
    px::engine().audio().playEffect(kSoundOk, false);
    detailBusy = true;
    setMenuEnabled(subBackMenu.get(), false);
    const int n = nekoKindsOwned;
    // Direction 0 goes back, anything else forward, and both wrap around. Adding n keeps the left
    // operand from going negative: with 4 cats, position 0 goes back to (0 - 1 + 4) % 4 = 3, and
    // position 3 goes forward to 0.
    const int next = dir == 0 ? (p - 1 + n) % n : (p + 1) % n;
    detailNeko = ownedList[next];

    const float w = visibleSize.width;
    const int s = (nekoSlot + 1) % 2;
    // On a screen 640 wide, direction 1 starts the new cat at x 960 and sends the old one to -960,
    // both in 0.2 s; direction 0 mirrors this.
    const float from = dir == 1 ? 3 * w / 2 : -3 * w / 2;
    std::shared_ptr<px::Armature> incoming =
        addCat(*this, detailNeko, s, {from, 397}, 1.0f, "Stop", kZDetailCat);
    incoming->runAction(px::moveTo(0.2, {w / 2, 397}));
    if (px::Armature* old = nekoAnime[nekoSlot].get()) old->runAction(px::moveTo(0.2, {-from, 397}));
    // Switched only after the old cat has been read from its slot, and before syousai_paraoff,
    // whose chain of callbacks removes the cat in the other slot.
    nekoSlot = s;
    syousai_paraoff();
}

void GameLayer::syousaiAction() {
    px::engine().audio().playEffect(kSoundOk, false);
    const int p = ownedPosition(*this, detailNeko);
    if (p < 0) return;
    centerNeko = static_cast<std::int16_t>(detailNeko);
    center_save();
    // The exchange button steps on from koukanIndex, so it will continue from the cat chosen here.
    koukanIndex = p;
}

void GameLayer::syousai_back() {
    px::engine().audio().playEffect(kSoundOk, false);
    _gamestatus = STATE_COLLECTION;
    // Gesture and speed are reset so that the grid does not resume an earlier drag or coast when
    // it reappears.
    listTouchMode = kListIdle;
    listVelocity = 0;
    if (subBg) subBg->runAction(px::tintTo(0.2, kDimmed));
    if (subCover) subCover->runAction(px::tintTo(0.2, kDimmed));
    setCellsVisible(*this, true);
    if (!earningPaused) {
        fadeWatts(*this, true);
        if (shareMenu) {
            shareMenu->setPosition(0, -500);
            shareMenu->setLocalZOrder(kZMainButtons);
        }
    } else {
        remove(shareMenu.get());
    }
    removeCatInSlot(*this, nekoSlot);
    remove(rarityMark.get());
    remove(statusWindow.get());
    for (int k = 0; k < 4; ++k) removeChildByTag(kTagFirstJewel + k, true);
    remove(setNekoMenu.get());
    for (auto& sparkle : kiraAnime) remove(sparkle.get());

    // After flicking to another cat the grid scrolls to that cat's row; otherwise the scroll stays
    // as it was.
    if (detailNeko != listTouchedIndex) {
        const int r = detailNeko / 5 - 2;
        // The row is brought to where the third row stands unscrolled, y 390. Cat 42 is in row 8,
        // so r is 6 and the scroll 930: 700 - 1240 + 930 = 390. Rows 0 to 2 need no scroll, and
        // near the end of the list maxScroll limits it.
        listScroll = r < 1 ? 0 : std::min(155.0 * r, bookListShape().maxScroll);
        for (int i = 0; i < kNekoCount; ++i) {
            if (px::Sprite* cell = catCells[i].get()) cell->setPosition(cellPlace(*this, i));
        }
    }
}

// ---- the book from the title ---------------------------------------------------------

void GameLayer::openAction2() {
    if (catsStillComing()) return;
    const float w = visibleSize.width;
    px::engine().audio().playEffect(kSoundOk, false);
    _gamestatus = STATE_COLLECTION;
    setScreenCaption(*this, screenTitles[STATE_COLLECTION]);
    // The cat window, the peeking cat and the title board are raised for the time the book is
    // open; zukan_to_title puts them back to their ordinary orders.
    if (nekoWindow) nekoWindow->setLocalZOrder(kZRaisedWindow);
    if (px::Node* peeking = childByTag(kTagPeekingCat)) peeking->setLocalZOrder(kZRaisedWindow);
    if (titleBoard) titleBoard->setLocalZOrder(kZRaisedTitle);

    std::shared_ptr<px::Sprite> bg = px::Sprite::create(backgroundFile(*this, ""));
    bg->setPosition(w / 2, 480);
    addChild(bg, kZSubBackground);
    subBg = bg;
    // The back button, created disabled below, is enabled by the callback once the background has
    // finished dimming, so the book cannot be closed halfway through opening.
    bg->runAction(px::sequence({px::tintTo(0.2, kDimmed), px::callFunc([this] { open_zukan_cback(); })}));
    std::shared_ptr<px::Sprite> cover = px::Sprite::create(backgroundFile(*this, "_cover2"));
    cover->setPosition(w / 2, 880);
    addChild(cover, kZSubCover);
    cover->runAction(px::tintTo(0.2, kDimmed));
    subCover = cover;

    for (const char* name : {kTitleEraseMenu, kTitleResetMenu, kTitleStartMenu, kTitleZukanMenu}) {
        // The cast gives null both for a name that is not found and for a node that is not a menu,
        // and such names are skipped.
        if (auto* menu = dynamic_cast<px::Menu*>(childByName(name))) {
            // The menus stay in the layer while faded out, so they are disabled as well;
            // zukan_to_title enables them again.
            menu->setEnabled(false);
            menu->runAction(px::fadeOut(0.2));
        }
    }
    if (px::Node* badge = childByName(kTitleBadge)) badge->runAction(px::fadeOut(0.2));
    if (bigAnime) bigAnime->runAction(px::fadeOut(0.2));

    std::shared_ptr<px::MenuItemSprite> back =
        button("backbutton1.png", "backbutton2.png", "result_Back", [this] { result_Back(); });
    back->setTag(kTagBackItem);
    back->setEnabled(false);
    std::shared_ptr<px::Menu> backMenu = menuOf(back, {w / 2 + 260, 850});
    backMenu->setOpacity(0);
    addChild(backMenu, kZBackButton);
    backMenu->runAction(px::fadeIn(0.2));
    subBackMenu = backMenu;

    // Reset before showZukanButton, because cellPlace reads listScroll for each new cell.
    listScroll = 0;
    listTouchMode = kListIdle;
    listVelocity = 0;
    showZukanButton();
}

void GameLayer::open_zukan_cback() {
    // Runs from an action, by which time the menu may already be gone.
    if (!subBackMenu) return;
    if (auto* back = subBackMenu->childByTagAs<px::MenuItem>(kTagBackItem)) back->setEnabled(true);
}

// Undoes openAction2 step by step: drawing orders, title menus, badge and large animation are
// restored, and what the book added is removed.
void GameLayer::zukan_to_title() {
    px::engine().audio().playEffect(kSoundOk, false);
    _gamestatus = STATE_TITLE;
    setScreenCaption(*this, screenTitles[STATE_TITLE]);
    if (nekoWindow) nekoWindow->setLocalZOrder(kZCatWindow);
    if (px::Node* peeking = childByTag(kTagPeekingCat)) peeking->setLocalZOrder(kZCatWindow);
    if (titleBoard) titleBoard->setLocalZOrder(kZTitleBoard);
    for (const char* name : {kTitleEraseMenu, kTitleResetMenu, kTitleStartMenu, kTitleZukanMenu}) {
        if (auto* menu = dynamic_cast<px::Menu*>(childByName(name))) {
            menu->runAction(px::fadeIn(0.05));
            menu->setEnabled(true);
        }
    }
    if (px::Node* badge = childByName(kTitleBadge)) badge->runAction(px::fadeIn(0.05));
    if (bigAnime) bigAnime->runAction(px::fadeIn(0.05));
    remove(subBg.get());
    remove(subCover.get());
    remove(subBackMenu.get());
    // With the cells gone their handles test empty, so the next showZukanButton builds the grid
    // anew with the ownership of that moment.
    removeCells(*this);
}

// ---- the exchange button on the main screen ---------------------------------------------

void GameLayer::neko_koukan() {
    // Zero cats would make the modulo below divide by zero, and a count above kNekoCount could
    // lead past the entries of ownedList.
    if (nekoKindsOwned <= 0 || nekoKindsOwned > kNekoCount) return;
    px::MenuItem* item = exchangeMenu ? exchangeMenu->childByTagAs<px::MenuItem>(kTagExchangeItem) : nullptr;
    if (item) {
        // Stays disabled until koukan_cback, since a second exchange during the slide would need
        // the slot of the cat still leaving.
        item->setEnabled(false);
        item->setColor(kGreyedOut);
    }
    px::engine().audio().playEffect(kSoundOk, false);

    const float w = visibleSize.width;
    const int s = (nekoSlot + 1) % 2;
    // The outer modulo brings a negative index back into range: with 5 cats, 4 steps to 0, and -3
    // gives (-2 + 5) % 5 = 3.
    koukanIndex = ((koukanIndex + 1) % nekoKindsOwned + nekoKindsOwned) % nekoKindsOwned;
    const int cat = ownedList[koukanIndex];
    if (!isCatIndex(cat)) return;
    std::shared_ptr<px::Armature> incoming = addCat(*this, cat, s, {3 * w / 2, 397}, 0.8f, "Stop", kZCenter);
    px::Armature* old = nekoAnime[nekoSlot].get();
    if (socketShown) {
        if (socketSprite) {
            // The socket sinks in 0.2 s, waits 0.3 s while the cats slide past, then rises
            // slightly above its resting height of 140 and settles, 0.75 s in all.
            socketSprite->runAction(
                px::sequence({px::moveTo(0.2, {w / 2, 15}), px::delay(0.3), px::moveTo(0.2, {w / 2, 158}),
                              px::moveTo(0.05, {w / 2, 140})}));
        }
        if (old) old->runAction(px::sequence({px::delay(0.2), px::moveBy(0.3, {-w, 0})}));
        // The slide starts once the socket is down. The callback comes at 0.2 + 0.3 + 0.15 = 0.65
        // s, while the socket is still on its way up, so "Docking" begins as the two meet.
        incoming->runAction(px::sequence({px::delay(0.2), px::moveBy(0.3, {-w, 0}), px::delay(0.15),
                                          px::callFunc([this] { koukan_cback(); })}));
    } else {
        // Without a socket to wait for, both cats move at once. Each shifts by one screen width,
        // taking the new one from 3w/2 to the centre and the old one out on the left.
        if (old) old->runAction(px::moveBy(0.3, {-w, 0}));
        incoming->runAction(
            px::sequence({px::moveBy(0.3, {-w, 0}), px::callFunc([this] { koukan_cback(); })}));
    }
    // From here the incoming cat is the current one; koukan_cback relies on this to remove the
    // other slot's cat.
    nekoSlot = s;
    centerNeko = static_cast<std::int16_t>(cat);
    // The choice is saved as the slide begins, so it does not depend on the animation reaching its
    // end.
    center_save();
}

void GameLayer::koukan_cback() {
    if (exchangeMenu) {
        if (auto* item = exchangeMenu->childByTagAs<px::MenuItem>(kTagExchangeItem)) {
            item->setEnabled(true);
            item->setColor(kWhite);
        }
    }
    removeCatInSlot(*this, (nekoSlot + 1) % 2);
    px::Armature* cat = nekoAnime[nekoSlot].get();
    // With the socket up the cat plays "Docking" first and goes idle when that completes;
    // otherwise it goes idle at once.
    if (socketShown && cat) {
        cat->play("Docking");
        idleWhenDone(*this, *cat);
    } else {
        set_nekoanime();
    }
}

}  // namespace purrlux
