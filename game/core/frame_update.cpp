// The frame update with the state dispatch, the one-second tick, and the
// small per-state handlers that have no screen of their own.
#include "game/core/frame_update.h"

#include <algorithm>
#include <cstdio>

#include "game/core/label_text.h"
#include "game/data/facility_rules.h"
#include "game/data/game_layer.h"
#include "game/data/number_format.h"
#include "game/data/registry.h"
#include "platform/host_bridge.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// One frame in this many thousand lets the thunder beside the watts flash.
constexpr long kThunderOdds = 10000;
constexpr long kThunderHits = 30;

}  // namespace

VideoButtonLook videoButtonLook(int tutorialStage, int bonusSecondsLeft) {
    const bool tutorialDone = tutorialStage == kTutorialFinished;
    const bool bonusRuns = bonusSecondsLeft >= 1;
    return {tutorialDone && !bonusRuns, tutorialDone && bonusRuns};
}

void applyVideoButtonRule(GameLayer& layer) {
    const VideoButtonLook look = videoButtonLook(layer.tutorialStage, GameLayer::_dougatime);
    if (layer.videoButtonMenu) {
        layer.videoButtonMenu->setEnabled(look.offerVideo);
        layer.videoButtonMenu->setVisible(look.offerVideo);
    }
    if (layer.videoTimeWindow) layer.videoTimeWindow->setVisible(look.showCountdown);
}

std::string bonusTimeText(int seconds) {
    const int h = seconds / 3600;
    const int m = (seconds - 3600 * h) / 60;
    const int s = seconds % 60;
    char text[32];
    if (h == 0) {
        std::snprintf(text, sizeof text, "%d:%02d", m, s);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    }
    return text;
}

double wattsAfterEarning(double watts, double earned, bool bonusRuns) {
    watts += earned;
    if (bonusRuns) watts += earned;
    return watts > kWattsCap ? kWattsCap : watts;
}

double totalAfterEarning(double total, double earned, bool bonusRuns) {
    total += earned;
    if (bonusRuns) total += earned;
    return total;
}

namespace {

// Earns the watts of the time since the last frame (twice while the video
// bonus runs). Summed frame times: a slow frame earns for all of its time,
// and paused time never enters the sum.
void earnForFrame(GameLayer& g, float dt) {
    g.playClock += dt;
    g.moveReady = true;
    const double earned = (g.playClock - g.playClockPrev) * GameLayer::_plussec;
    const bool bonusRuns = GameLayer::_dougatime > 0;
    GameLayer::_watnow = wattsAfterEarning(GameLayer::_watnow, earned, bonusRuns);
    GameLayer::_result[0] = totalAfterEarning(GameLayer::_result[0], earned, bonusRuns);
}

// The watts on the blackboard, with the thunder kept beside them. The thunder
// flashes at random; the generator is drawn every frame, shown or not, so its
// sequence does not depend on what is on screen.
void showWatts(GameLayer& g) {
    if (g.watLabel) {
        WattsText watts;
        showText(*g.watLabel, formatWattsTo(watts, g.numberStyle, GameLayer::_watnow, 2));
        if (g.thunderAnime) {
            const float w = g.watLabel->contentSize().width;
            g.thunderAnime->setPositionX(g.visibleSize.width / 2 - (w / 2) * 0.73f - 27);
        }
    }
    const long r = px::engine().platform().lrand48();
    if (r % kThunderOdds < kThunderHits && g.thunderAnime) g.thunderAnime->play("Animation1");
}

// The per-frame work of the current screen.
void runScreen(GameLayer& g, long levelSum) {
    switch (GameLayer::_gamestatus) {
        case STATE_MAIN:
            g.tuto_check();
            g.achive_check();
            applyVideoButtonRule(g);
            break;
        case STATE_RESULTS:
            g.achive_check();
            g.update_result(levelSum);
            break;
        case STATE_SHOP:
            g.achive_check();
            g.update_shop();
            break;
        case STATE_FACILITY_LIST:
            g.achive_check();
            break;
        case STATE_OPTIONS:
            g.achive_check();
            g.update_option();
            break;
        case STATE_DRAW:
            g.achive_check();
            g.update_gacha();
            break;
        case STATE_COLLECTION:
            g.update_zukan();
            break;
        case STATE_DRAWING:
            g.update_miseba();
            break;
        case STATE_LOADING:
            g.update_logo();
            break;
        case STATE_FIRST_SAVE:
            g.update_savemake();
            break;
        case STATE_VIDEO_WAIT:
            g.update_dougawait();
            break;
        case STATE_SHARE_WAIT:
            if (GameLayer::_snsstatus == 2 || !cAppHelper::isPopSNS()) g.sns_back();
            break;
        default:  // the detail view, the title and unknown states have no per-frame work
            break;
    }
}

}  // namespace

void GameLayer::update(float dt) {
    passtime_manage();

    // Counted on every frame: the detail view times its flicks with it, and
    // it opens from the title too, where earning is paused.
    frameCount += 1;

    // While earning is paused (and while a share is handed to the host) the
    // main screen stands still and the results see no facility levels.
    const bool running = !earningPaused && _snsstatus != 1;
    long levelSum = 0;
    if (running) {
        levelSum = facilityLevelSum(_shisetsu);
        earnForFrame(*this, dt);
        showWatts(*this);
        playClockPrev = playClock;

        update_topbutton();
        update_mini();
        hiyo_move();
        mark_move();
        misec_move();
    }
    runScreen(*this, levelSum);
}

void GameLayer::update_option() {
    if (!volumeSlider) return;
    const double v = volumeSlider->value();
    if (v == soundVolume) return;
    soundVolume = v;
    px::Audio& audio = px::engine().audio();
    audio.setMusicVolume(static_cast<float>(v));
    audio.setEffectsVolume(static_cast<float>(v));
}

void GameLayer::update_miseba() {
    const bool bubblesRise = (gachaStep >= 1 && gachaStep <= 7) || (gachaStep >= 20 && gachaStep <= 22);
    if (!bubblesRise) return;
    for (int i = 0; i < kDrawBubbleCount; ++i) {
        px::Sprite* bubble = awaSprites[i].get();
        if (!bubble) continue;
        const px::Vec2 p = bubble->position();
        if (p.x >= visibleSize.width + 100 || p.y >= 1160) gacha_awaset(i);
    }
}

void GameLayer::update_dougawait() {
    if (cUnityAdsHelper::isShow()) return;
    if (cUnityAdsHelper::canReceiveReward()) _dougatime = kVideoBonusSeconds;
    earningPaused = false;
    _gamestatus = STATE_MAIN;
}

void GameLayer::autosave(float) {
    switch (_gamestatus) {
        case STATE_LOADING:
        case STATE_TITLE:
        case STATE_FIRST_SAVE:
        case STATE_VIDEO_WAIT:
        case STATE_SHARE_WAIT:
            return;
        default:
            break;
    }
    if (earningPaused || _dougatime <= 0) return;
    _dougatime = static_cast<std::int16_t>(_dougatime - 1);
    if (!videoTimeWindow) return;
    if (px::Label* label = bonusTimeLabel.get()) label->setString(bonusTimeText(_dougatime));
}

}  // namespace purrlux
