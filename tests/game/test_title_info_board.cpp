// The info board for the boards no screen of this build opens yet (the draw
// guide, the help pages, the video board) and the clock warning, on a
// launched game; and the stamp pick of the title screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "game/meta/title.h"
#include "px/engine.h"
#include "tests/game/launched_game.h"

namespace purrlux {
namespace {

class InfoBoardTest : public LaunchedGameTest {
protected:
    InfoBoardTest() { audio().takeEffectsPlayed(); }

    // A stand-in menu on the layer, as the draw screen would have made it.
    px::Handle<px::Menu> addMenu() {
        std::shared_ptr<px::Menu> menu = px::Menu::create();
        layer_->addChild(menu);
        return menu;
    }
    px::MenuItem* backItem() const {
        return layer_->popupBackMenu ? layer_->popupBackMenu->childByTagAs<px::MenuItem>(200) : nullptr;
    }
};

TEST_F(InfoBoardTest, EachBoardHasItsSoundHeightBackButtonAndBigCat) {
    struct Case {
        int board;
        const char* picture;
        const char* sound;
        float y;
        const char* back;
        bool cat;
        bool catVisible;
    };
    const Case cases[] = {
        {0, "board/tuto_board1.png", "sound/info.wav", 480, "infoAction_back", true, true},
        {7, "board/gacha_board.png", "sound/info.wav", 525, "infoAction_back", true, true},
        {8, "board/asobi_board1.png", "sound/se_ok.wav", 525, "asobipop_close", true, true},
        {9, "board/douga_board.png", "sound/se_ok.wav", 525, "dougaAction_back", false, false},
        {10, "board/time_board.png", "sound/info.wav", 480, "infoAction_back", true, false},
    };
    GameLayer::_gamestatus = STATE_MAIN;
    layer_->tutorialStage = 7;  // no tutorial board of its own comes up meanwhile
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        layer_->showInfo(c.board);
        EXPECT_EQ(audio().takeEffectsPlayed(), std::vector<std::string>{c.sound});
        ASSERT_TRUE(layer_->popupBoard);
        EXPECT_EQ(layer_->popupBoard->resourceName(), c.picture);
        ASSERT_NE(backItem(), nullptr);
        EXPECT_EQ(backItem()->name(), c.back);
        EXPECT_FALSE(layer_->popupBackMenu->isEnabled());
        EXPECT_EQ(static_cast<bool>(layer_->bigAnime), c.cat);
        if (c.cat) {
            EXPECT_EQ(layer_->bigAnime->isVisible(), c.catVisible);
        }
        frames(15);  // risen and faded in
        EXPECT_FLOAT_EQ(layer_->popupBoard->position().y, c.y + 40);
        EXPECT_TRUE(layer_->popupBackMenu->isEnabled());
        EXPECT_EQ(layer_->childByTag(110)->opacity(), 200);

        // Put it away by hand: the help and video boards close through
        // handlers of their own screens.
        layer_->removeChild(layer_->popupBoard.get());
        layer_->removeChild(layer_->popupBackMenu.get());
        if (layer_->bigAnime) layer_->removeChild(layer_->bigAnime.get());
    }
    // One cover serves every board shown over it.
    int covers = 0;
    for (const px::NodePtr& child : layer_->children()) covers += child->tag() == 110 ? 1 : 0;
    EXPECT_EQ(covers, 1);
}

TEST_F(InfoBoardTest, UnknownBoardShowsNothing) {
    for (int board : {-1, 11}) {
        layer_->showInfo(board);
        EXPECT_FALSE(layer_->popupBoard);
        EXPECT_EQ(layer_->childByTag(110), nullptr);
        EXPECT_TRUE(audio().takeEffectsPlayed().empty());
    }
}

// The draw guide on the draw screen locks the screen's three menus and frees
// them again; it is not a tutorial stage, so the stage does not move on.
TEST_F(InfoBoardTest, DrawGuideLocksAndFreesTheDrawScreen) {
    GameLayer::_gamestatus = STATE_DRAW;
    layer_->earningPaused = false;
    layer_->tutorialStage = 5;
    layer_->gachaButtonMenu = addMenu();
    layer_->gachaZukanMenu = addMenu();
    layer_->subBackMenu = addMenu();
    layer_->infoBoardOpen = true;
    layer_->showInfo(7);
    EXPECT_FALSE(layer_->gachaButtonMenu->isEnabled());
    EXPECT_FALSE(layer_->gachaZukanMenu->isEnabled());
    EXPECT_FALSE(layer_->subBackMenu->isEnabled());
    EXPECT_TRUE(engine_->textures().contains("board/gacha_board.png"));
    frames(13);
    // No tutorial pointer on the draw screen's guide.
    EXPECT_EQ(layer_->childByTag(7), nullptr);

    backItem()->activate();
    EXPECT_EQ(layer_->bigAnime->currentMovement(), "move2");
    frames(13);
    EXPECT_FALSE(layer_->popupBoard);
    EXPECT_FALSE(layer_->popupBackMenu);
    EXPECT_FALSE(layer_->bigAnime);
    EXPECT_EQ(layer_->childByTag(110), nullptr);
    EXPECT_TRUE(layer_->gachaButtonMenu->isEnabled());
    EXPECT_TRUE(layer_->gachaZukanMenu->isEnabled());
    EXPECT_TRUE(layer_->subBackMenu->isEnabled());
    EXPECT_FALSE(layer_->infoBoardOpen);
    EXPECT_EQ(layer_->tutorialStage, 5);
    EXPECT_FALSE(engine_->textures().contains("board/gacha_board.png"));
    EXPECT_FALSE(engine_->store().getBool("TUT0"));
}

TEST(StampPick, HundredValuesOfTheGeneratorPerOwnedCat) {
    struct Case {
        long r;
        int kinds;
        int entry;
    };
    // The hundreds digit of r mod 100 n picks the entry: 2147483647 mod
    // 27100 is 25447, entry 254 of 271.
    const Case cases[] = {
        {0, 1, 0},   {99, 1, 0},  {100, 1, 0}, {12345, 1, 0},          {0, 3, 0},  {99, 3, 0},
        {100, 3, 1}, {299, 3, 2}, {300, 3, 0}, {2147483647, 271, 254}, {5, 0, -1}, {5, -2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stampListIndex(c.r, c.kinds), c.entry) << c.r << " with " << c.kinds;
    }
    EXPECT_EQ(nextStampSlot(0), 1);
    EXPECT_EQ(nextStampSlot(148), 149);
    EXPECT_EQ(nextStampSlot(149), 0);
}

}  // namespace
}  // namespace purrlux
