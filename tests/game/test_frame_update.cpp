// The frame update's handlers and the one-second tick on a launched game:
// the bonus countdown text, the video button rule, the video wait, the
// options volume, the thunder beside the watts and the call_* utilities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/game_app.h"
#include "game/core/frame_update.h"
#include "game/core/label_text.h"
#include "game/data/game_layer.h"
#include "platform/host_bridge.h"
#include "px/engine.h"
#include "tests/game/launched_game.h"

namespace purrlux {
namespace {

// Drives a launched game by hand: a test sets the layer's fields and GameLayer's static values,
// calls update for one frame or autosave for one second, and reads back the state, labels and
// nodes. The fixture starts in unpaused play, since the countdown stands still otherwise. Text and
// earning helpers are checked without a game. The state and the bonus time are static, so a test
// sets the values it depends on instead of trusting what an earlier step left.
class FrameUpdateTest : public LaunchedGameTest {
protected:
    FrameUpdateTest() {
        // Playing on the main screen.
        GameLayer::_gamestatus = STATE_MAIN;
        layer_->earningPaused = false;
    }
    // This runs before the base fixture's destructor, and also after a failed assertion, so the
    // game is torn down with no host set even when a test registered a local one.
    ~FrameUpdateTest() override { setHost(nullptr); }

    // The bonus window of the main screen with its time label (tag 191), held
    // by the layer's handles as the main screen holds them.
    px::Label* addBonusWindow() {
        // The returned raw pointer stays valid because the window and the layer's handle keep the
        // label alive. Its first text, "-", is none the countdown can produce, so a missing write
        // shows up.
        auto window = px::Sprite::create();
        auto label = px::make<px::Label>();
        label->setString("-");
        window->addChild(label, 0, 191);
        layer_->addChild(window);
        layer_->videoTimeWindow = window;
        layer_->bonusTimeLabel = label;
        return label.get();
    }
};

// Minutes are unpadded below 3600 seconds; from there hours lead and minutes take two digits, so
// 3660 gives 1:01:00.
TEST(BonusTimeText, MinutesUnderAnHourHoursFromThere) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case c : {Case{0, "0:00"}, Case{59, "0:59"}, Case{60, "1:00"}, Case{3599, "59:59"},
                         Case{3600, "1:00:00"}, Case{3660, "1:01:00"}, Case{7200, "2:00:00"}}) {
        EXPECT_EQ(bonusTimeText(c.seconds), c.text) << c.seconds;
    }
}

// The flag doubles what is earned, not what is held: 5 + 2 x 10 = 25. The same large sum, 9e16 +
// 1e17, stops at kWattsCap for the watts, while the total goes on to 9e16 + 2e17 = 2.9e17.
TEST(Earning, WattsAreCappedAndTheTotalIsNot) {
    EXPECT_DOUBLE_EQ(wattsAfterEarning(5, 10, false), 15);
    EXPECT_DOUBLE_EQ(wattsAfterEarning(5, 10, true), 25);
    EXPECT_DOUBLE_EQ(wattsAfterEarning(9e16, 1e17, false), kWattsCap);
    EXPECT_DOUBLE_EQ(totalAfterEarning(9e16, 1e17, true), 2.9e17);
}

TEST_F(FrameUpdateTest, TickCountsDownAndWritesTheTimeLeft) {
    px::Label* label = addBonusWindow();
    struct Case {
        int before;
        int after;
        const char* text;
    };
    // The rows cross the points where the text changes form: 3661 to 3660 keeps the hours, 60 to
    // 59 drops to zero minutes, and 1 to 0 still writes the final "0:00".
    for (const Case c : {Case{3661, 3660, "1:01:00"}, Case{60, 59, "0:59"}, Case{1, 0, "0:00"}}) {
        SCOPED_TRACE(::testing::Message() << c.before << " s left");
        GameLayer::_dougatime = static_cast<std::int16_t>(c.before);
        layer_->autosave(1.0f);
        EXPECT_EQ(GameLayer::_dougatime, c.after);
        EXPECT_EQ(label->string(), c.text);
    }
    // At zero nothing is left to count or write.
    label->setString("unchanged");
    // A further tick must neither take the time below zero nor write "0:00" again.
    layer_->autosave(1.0f);
    EXPECT_EQ(GameLayer::_dougatime, 0);
    EXPECT_EQ(label->string(), "unchanged");
}

TEST_F(FrameUpdateTest, TickStandsStillOutsidePlayAndWhilePaused) {
    addBonusWindow();
    for (const int state :
         {STATE_LOADING, STATE_TITLE, STATE_FIRST_SAVE, STATE_VIDEO_WAIT, STATE_SHARE_WAIT}) {
        GameLayer::_gamestatus = state;
        GameLayer::_dougatime = 100;
        layer_->autosave(1.0f);
        EXPECT_EQ(GameLayer::_dougatime, 100) << state;
    }
    // The detail screen counts as play, so here the pause flag alone stops the tick. Once it is
    // cleared the count goes on from 100, without making up the paused second.
    GameLayer::_gamestatus = STATE_DETAIL;
    layer_->earningPaused = true;
    layer_->autosave(1.0f);
    EXPECT_EQ(GameLayer::_dougatime, 100);
    layer_->earningPaused = false;
    layer_->autosave(1.0f);
    EXPECT_EQ(GameLayer::_dougatime, 99);
}

TEST_F(FrameUpdateTest, VideoButtonIsOfferedAfterTheTutorialWhileNoBonusRuns) {
    auto menu = px::Menu::create();
    layer_->addChild(menu);
    layer_->videoButtonMenu = menu;
    addBonusWindow();
    struct Case {
        int tutorialStage;
        int bonus;
        bool menuShown;
        bool windowShown;
    };
    // At stage 7 the button and the time window exclude each other, and the bonus time decides
    // which one shows. At stage 3 both stay hidden, even with 500 seconds left.
    for (const Case c : {Case{7, 0, true, false}, Case{7, 1, false, true}, Case{7, 7200, false, true},
                         Case{3, 0, false, false}, Case{3, 500, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.tutorialStage << " bonus " << c.bonus);
        layer_->tutorialStage = static_cast<std::int16_t>(c.tutorialStage);
        GameLayer::_dougatime = static_cast<std::int16_t>(c.bonus);
        layer_->update(1.0f / 60);
        EXPECT_EQ(menu->isEnabled(), c.menuShown);
        EXPECT_EQ(menu->isVisible(), c.menuShown);
        EXPECT_EQ(layer_->videoTimeWindow->isVisible(), c.windowShown);
    }
}

TEST_F(FrameUpdateTest, VideoWaitEndsWhenTheHostSaysTheVideoIsGone) {
    HostRegistry host;
    // The host methods capture these by reference, so changing one between frames changes the
    // host's next answer. The reward is ready from the start, yet the wait goes on until showing
    // drops to 0.
    std::uint8_t showing = 1, reward = 1;
    host.addMethod(kHostActivityClass, "IsShowMovieAd", kSigBoolean,
                   HostRegistry::BooleanMethod([&] { return showing; }));
    host.addMethod(kHostActivityClass, "CanReceiveRewardMovieAd", kSigBoolean,
                   HostRegistry::BooleanMethod([&] { return reward; }));
    setHost(&host);

    GameLayer::_gamestatus = STATE_VIDEO_WAIT;
    layer_->earningPaused = true;
    layer_->update(1.0f / 60);
    EXPECT_EQ(GameLayer::_gamestatus, STATE_VIDEO_WAIT);
    EXPECT_TRUE(layer_->earningPaused);

    showing = 0;
    layer_->update(1.0f / 60);
    EXPECT_EQ(GameLayer::_gamestatus, STATE_MAIN);
    EXPECT_FALSE(layer_->earningPaused);
    EXPECT_EQ(GameLayer::_dougatime, kVideoBonusSeconds);

    // Closed before the reward: back to play without a bonus.
    GameLayer::_dougatime = 0;
    GameLayer::_gamestatus = STATE_VIDEO_WAIT;
    layer_->earningPaused = true;
    reward = 0;
    layer_->update(1.0f / 60);
    EXPECT_EQ(GameLayer::_gamestatus, STATE_MAIN);
    EXPECT_FALSE(layer_->earningPaused);
    EXPECT_EQ(GameLayer::_dougatime, 0);
}

TEST_F(FrameUpdateTest, OptionsApplyTheSliderVolumeUnchanged) {
    auto slider = px::make<px::Slider>();
    slider->setValue(0.3f);
    layer_->addChild(slider);
    layer_->volumeSlider = slider;
    GameLayer::_gamestatus = STATE_OPTIONS;
    layer_->update(1.0f / 60);
    // 0.3f widened to double is not the double 0.3, so the expected value is widened the same way;
    // comparing with 0.3 would fail.
    EXPECT_DOUBLE_EQ(layer_->soundVolume, static_cast<double>(0.3f));
    EXPECT_FLOAT_EQ(engine_->audio().musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(engine_->audio().effectsVolume(), 0.3f);
}

TEST_F(FrameUpdateTest, WattsLabelAndThunderFollowTheWatts) {
    auto label = px::Label::createWithSystemFont("", "fonts/arial.ttc", 22);
    auto thunder = px::Armature::create("Thunder_CHR");
    thunder->setPositionY(900);
    layer_->addChild(label);
    layer_->addChild(thunder);
    layer_->watLabel = label;
    layer_->thunderAnime = thunder;
    GameLayer::_watnow = 1234;
    layer_->update(1.0f / 60);
    // insComma leaves its result in numberText, so the expected text comes from the same formatter
    // with style 2.
    layer_->insComma(layer_->numberStyle, GameLayer::_watnow, 2);
    EXPECT_EQ(label->string(), layer_->numberText);
    const float w = label->contentSize().width;
    // The width is read after the update, because the new text sets it. With a label 100 wide, the
    // thunder stands 36.5 + 27 = 63.5 left of the centre; its height is left alone.
    EXPECT_FLOAT_EQ(thunder->position().x, layer_->visibleSize.width / 2 - (w / 2) * 0.73f - 27);
    EXPECT_FLOAT_EQ(thunder->position().y, 900);
}

// A label's text given in two parts reads as the two joined, also when only
// a character in the middle or the length changes.
TEST_F(FrameUpdateTest, ShowTextGivesTheLabelBothPartsJoined) {
    auto label = px::Label::createWithSystemFont("", "fonts/arial.ttc", 22);
    // One label takes all the pairs in turn. The second splits the same text elsewhere, the third
    // changes one character in the middle, and the later ones grow, shrink and empty it.
    for (const auto& [head, tail] :
         {std::pair{"毎秒 ", "1.5w"}, std::pair{"毎秒 1.", "5w"}, std::pair{"毎秒 ", "1.6w"},
          std::pair{"毎秒 1.6", "w "}, std::pair{"毎秒 1.6w", ""}, std::pair{"", ""}}) {
        showText(*label, head, tail);
        EXPECT_EQ(label->string(), std::string(head) + tail);
    }
}

TEST_F(FrameUpdateTest, CallUtilitiesActOnlyForGroupsOneToThree) {
    for (int group = 0; group <= 5; ++group) {
        SCOPED_TRACE(group);
        const bool acts = group >= 1 && group <= 3;
        auto child = px::Sprite::create();
        child->setPosition(100, 100);
        layer_->addChild(child, 1, 4242);

        layer_->call_zorder(4242, group, 77);
        EXPECT_EQ(child->localZOrder(), acts ? 77 : 1);
        layer_->call_frameout(4242, group);
        EXPECT_EQ(child->position(), acts ? px::Vec2(0, -500) : px::Vec2(100, 100));
        layer_->call_fadeout(4242, group, 0.5);
        EXPECT_EQ(child->numberOfRunningActions(), acts ? 1u : 0u);
        layer_->call_fadein(4242, group, 0.5);
        // The fade-in is added beside the fade-out that is still running, which makes two actions.
        EXPECT_EQ(child->numberOfRunningActions(), acts ? 2u : 0u);
        layer_->call_remove(4242, group);
        EXPECT_EQ(layer_->childByTag(4242) == nullptr, acts);
        // Groups that do not act leave the child in place. It has to go before the next round, or
        // the lookup by tag could find the old child instead of the new one.
        layer_->removeChildByTag(4242);
    }
    // No child with that tag: nothing happens.
    layer_->call_remove(4243, 1);
    layer_->call_fadein(4243, 1, 0.1);
    layer_->call_zorder(4243, 2, 3);
    layer_->call_frameout(4243, 3);
}

}  // namespace
}  // namespace purrlux
