// The frame update with the state dispatch, the one-second tick, and the
// small per-state handlers that have no screen of their own.
#include "game/core/frame_update.h"

#include <algorithm>
#include <cstdio>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "platform/host_bridge.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kBubbleCount = 10;
// One frame in this many thousand lets the thunder beside the watts flash.
constexpr long kThunderOdds = 10000;
constexpr long kThunderHits = 30;

// On the main screen the video button is offered once the tutorial is done
// and no bonus runs; while one runs, its countdown window shows instead.
void applyVideoButtonRule(GameLayer& layer) {
    const bool tutorialDone = layer.tutorialStage == kTutorialFinished;
    const bool bonusRuns = GameLayer::_dougatime >= 1;
    const bool offerVideo = tutorialDone && !bonusRuns;
    if (layer.videoButtonMenu) {
        layer.videoButtonMenu->setEnabled(offerVideo);
        layer.videoButtonMenu->setVisible(offerVideo);
    }
    if (layer.videoTimeWindow) layer.videoTimeWindow->setVisible(tutorialDone && bonusRuns);
}

}  // namespace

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

void GameLayer::update(float dt) {
    passtime_manage();

    long levelSum = 0;
    if (!earningPaused && _snsstatus != 1) {
        const std::size_t facilities = std::min<std::size_t>(_shisetsu.size(), kShisetsuCount);
        for (std::size_t i = 0; i < facilities; ++i) levelSum += _shisetsu[i].level;

        playClock += dt;
        frameCount += 1;
        moveReady = true;
        // Summed frame times: a slow frame earns for all of its time, and
        // paused time never enters the sum.
        const double d = playClock - playClockPrev;
        const double earned = d * _plussec;
        const bool bonusRuns = _dougatime > 0;
        _watnow = wattsAfterEarning(_watnow, earned, bonusRuns);
        _result[0] = totalAfterEarning(_result[0], earned, bonusRuns);

        insComma(numberStyle, _watnow, 2);
        if (watLabel) {
            watLabel->setString(numberText);
            if (thunderAnime) {
                const float w = watLabel->contentSize().width;
                thunderAnime->setPositionX(visibleSize.width / 2 - (w / 2) * 0.73f - 27);
            }
        }
        // Drawn every frame, shown or not, so the generator's sequence does
        // not depend on what is on screen.
        const long r = px::engine().platform().lrand48();
        if (r % kThunderOdds < kThunderHits && thunderAnime) thunderAnime->play("Animation1");
        playClockPrev = playClock;

        update_topbutton();
        update_mini();
        hiyo_move();
        mark_move();
        misec_move();
    }

    switch (_gamestatus) {
        case STATE_MAIN:
            tuto_check();
            achive_check();
            applyVideoButtonRule(*this);
            break;
        case STATE_RESULTS:
            achive_check();
            update_result(levelSum);
            break;
        case STATE_SHOP:
            achive_check();
            update_shop();
            break;
        case STATE_FACILITY_LIST:
            achive_check();
            break;
        case STATE_OPTIONS:
            achive_check();
            update_option();
            break;
        case STATE_DRAW:
            achive_check();
            update_gacha();
            break;
        case STATE_COLLECTION:
            update_zukan();
            break;
        case STATE_DRAWING:
            update_miseba();
            break;
        case STATE_LOADING:
            update_logo();
            break;
        case STATE_FIRST_SAVE:
            update_savemake();
            break;
        case STATE_VIDEO_WAIT:
            update_dougawait();
            break;
        case STATE_SHARE_WAIT:
            if (_snsstatus == 2 || !cAppHelper::isPopSNS()) sns_back();
            break;
        default:  // the detail view, the title and unknown states have no per-frame work
            break;
    }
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
    for (int i = 0; i < kBubbleCount; ++i) {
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
    if (auto* label = dynamic_cast<px::Label*>(videoTimeWindow->childByTag(kTagBonusTime))) {
        label->setString(bonusTimeText(_dougatime));
    }
}

}  // namespace purrlux
