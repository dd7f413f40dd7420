// Main-screen behaviour the simulator cannot reach yet: the number-style
// toggle (its buttons live on the options screen) and a second start of the
// peeking cat (as a draw will ask for).
#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "px/engine.h"
#include "tests/game/launched_game.h"

namespace purrlux {
namespace {

class MainScreenTest : public LaunchedGameTest {
protected:
    MainScreenTest() {
        // Play starts as from the title, past the tutorial.
        layer_->tutorialStage = 7;
        layer_->showBackground();
        layer_->Maingame_Start();
        GameLayer::_gamestatus = STATE_MAIN;
        layer_->earningPaused = false;
    }

    // The options screen's two style buttons, as that screen will add them.
    std::pair<px::MenuItem*, px::MenuItem*> addStyleButtons() {
        auto comma = px::make<px::MenuItem>();
        auto units = px::make<px::MenuItem>();
        comma->setTag(100);
        units->setTag(101);
        layer_->addChild(px::Menu::create({comma, units}), 30);
        return {comma.get(), units.get()};
    }
};

TEST_F(MainScreenTest, NumberStyleToggleSavesRecoloursTheButtonsAndRelabelsAtOnce) {
    auto [comma, units] = addStyleButtons();
    GameLayer::_plussec = 12345.5;
    ASSERT_EQ(layer_->numberStyle, 1);

    layer_->watAction();
    EXPECT_EQ(layer_->numberStyle, 0);
    EXPECT_EQ(engine_->store().getString("OPT0"), "0");
    EXPECT_EQ(layer_->misecLabel->string(), "毎秒 12,345.5w");
    EXPECT_FALSE(comma->isEnabled());
    EXPECT_EQ(comma->color(), (px::Color3B{255, 255, 255}));
    EXPECT_TRUE(units->isEnabled());
    EXPECT_EQ(units->color(), (px::Color3B{80, 80, 80}));

    layer_->watAction();
    EXPECT_EQ(layer_->numberStyle, 1);
    EXPECT_EQ(engine_->store().getString("OPT0"), "1");
    EXPECT_EQ(layer_->misecLabel->string(), "毎秒 1万2345.5w");
    EXPECT_TRUE(comma->isEnabled());
    EXPECT_EQ(comma->color(), (px::Color3B{80, 80, 80}));
    EXPECT_FALSE(units->isEnabled());
    EXPECT_EQ(units->color(), (px::Color3B{255, 255, 255}));
}

TEST_F(MainScreenTest, NumberStyleToggledDuringACountUpSwitchesAtOnceAndTheCountGoesOn) {
    // 10 purchases of パチパチくん: 5 W/s, shown from 0 upwards.
    GameLayer::_watnow = 1e6;
    layer_->_shisetsu[1].level = 9;
    layer_->topAction(1);
    ASSERT_DOUBLE_EQ(GameLayer::_plussec, 5);
    frames(20);
    ASSERT_EQ(layer_->misecState, 2);
    const double shownBefore = layer_->misecShown;
    ASSERT_LT(shownBefore, 5);

    layer_->watAction();
    EXPECT_EQ(layer_->misecLabel->string(), "毎秒 5.0w");
    EXPECT_EQ(layer_->misecState, 2);
    frames(1);
    EXPECT_EQ(layer_->misecState, 2);
    EXPECT_GT(layer_->misecShown, shownBefore);
    frames(60);
    EXPECT_EQ(layer_->misecState, 0);
    EXPECT_EQ(layer_->misecLabel->string(), "毎秒 5.0w");
}

TEST_F(MainScreenTest, ASecondStartOfThePeekingCatReplacesTheRunningPeek) {
    layer_->nekoKindsOwned = 1;
    layer_->ownedList[0] = 0;
    px::Node* peeking = layer_->childByTag(13);
    ASSERT_NE(peeking, nullptr);
    layer_->showNekowindow();
    frames(30);
    layer_->showNekowindow();
    EXPECT_EQ(peeking->numberOfRunningActions(), 1u);
    // The new peek starts from the bottom again and rises as one.
    frames(15);
    EXPECT_NEAR(peeking->position().y, 1010, 0.01);
    EXPECT_EQ(peeking->numberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace purrlux
