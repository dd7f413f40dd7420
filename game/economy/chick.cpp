// The chick: once the tutorial is done it hops across the bottom of the main
// screen now and then, lit by a lamp, the screen dimming behind it; every
// tap on it pays twelve taps' worth, times the chick items bought.
#include <string>

#include "game/core/frame_update.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/economy/chick_rules.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kTagFirstLabel = kTagFirstChickLabel;
constexpr int kLabelCount = kChickLabelCount;
constexpr int kChickZ = 11;
constexpr int kLampZ = 10;
constexpr float kGroundY = 47;
constexpr float kStartX = -220;
constexpr float kEndX = 810;
constexpr double kCrossingSeconds = 5.3;
constexpr float kJumpHeight = 45;
constexpr double kDimSeconds = 0.8;
constexpr std::uint8_t kDimmedBackground = 50;
constexpr std::uint8_t kDimmedButtons = 160;

constexpr const char* kShadowName = "kage";
constexpr const char* kChickSound = "sound/hiyo.wav";
const px::Vec2 kLabelRest{0, -100};

void fadeTo(px::Node* node, std::uint8_t opacity) {
    if (node) node->runAction(px::fadeTo(kDimSeconds, opacity));
}

}  // namespace

// Parks the chick left of the screen, where it waits for hiyo_move. At a width of 640 it stands at
// x = -200. The wing is a child and travels with it.
void GameLayer::showHiyo() {
    const float w = visibleSize.width;
    std::shared_ptr<px::Sprite> chick = px::Sprite::createWithFrameName("hiyo.png");
    chick->setPosition(w / 2 - 520, kGroundY);
    std::shared_ptr<px::Sprite> wing = px::Sprite::createWithFrameName("hiyo2.png");
    wing->setPosition(49, 103);
    chick->addChild(wing);
    addChild(chick, kChickZ);
    hiyoSprite = chick;
}

// Counts down by one per call and starts a crossing when the timer falls below 1: from 3, the
// third call starts it. Nothing is counted before the tutorial ends or while a crossing runs.
void GameLayer::hiyo_move() {
    if (tutorialStage != kTutorialFinished || hiyoOut) return;
    hiyoTimer -= 1;
    if (hiyoTimer >= 1) return;

    const float w = visibleSize.width;
    // Blocks another start until hiyo_end clears it.
    hiyoOut = true;
    std::shared_ptr<px::Armature> lamp = px::Armature::create("Light_CHR");
    // At a width of 640 this is -220, the same as kStartX, so lamp and chick set out together.
    lamp->setPosition(w / 2 - 540, kGroundY);
    lamp->play("Light");
    lamp->setScale(0.7f);
    addChild(lamp, kLampZ);
    hiyoLight = lamp;

    for (int k = 0; k < kLabelCount; ++k) {
        if (chickLabels[k]) continue;
        std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, "");
        label->setScale(0.6f);
        label->setPosition(kLabelRest);
        label->setColor({0, 0, 0});
        std::shared_ptr<px::Label> shadow = px::Label::createWithBMFont(kBitmapFont, "");
        shadow->setName(kShadowName);
        // The shadow is a child of its label, so it follows the label's moves without an action
        // for that.
        shadow->setPosition(40, 20);
        label->addChild(shadow);
        addChild(label, kChickZ, kTagFirstLabel + k);
        chickLabels[k] = label;
        chickShadows[k] = shadow;
    }

    // Gives 8, 9 or 10 jumps. Chick and lamp share the number as well as the duration and height,
    // which keeps them in step.
    const int jumps = 8 + static_cast<int>(px::engine().platform().lrand48() % 3);
    if (hiyoSprite) {
        hiyoSprite->setPosition(kStartX, kGroundY);
        hiyoSprite->runAction(px::sequence({
            px::jumpTo(kCrossingSeconds, {kEndX, kGroundY}, kJumpHeight, jumps),
            px::callFunc([this] { hiyo_end(); }),
        }));
    }
    lamp->runAction(px::jumpTo(kCrossingSeconds, {kEndX, kGroundY}, kJumpHeight, jumps));

    fadeTo(bgSprite.get(), kDimmedBackground);
    fadeTo(midButtonMenu.get(), kDimmedButtons);
    fadeTo(gachaMenu.get(), kDimmedButtons);
}

// Takes down the lamp and labels, which the next crossing builds again, and restores the opacity.
// The chick sprite stays where it landed until hiyo_move puts it back at the start.
void GameLayer::hiyo_end() {
    if (hiyoLight) hiyoLight->removeFromParent(true);
    for (int k = 0; k < kLabelCount; ++k) removeChildByTag(kTagFirstLabel + k, true);
    fadeTo(bgSprite.get(), 255);
    fadeTo(midButtonMenu.get(), 255);
    fadeTo(gachaMenu.get(), 255);
    hiyoTimer = chickInterval(px::engine().platform().arc4random(), hiyoRate);
    hiyoOut = false;
}

// Pays for a tap inside the chick's bounding box and floats the amount up from that point. A tap
// elsewhere changes nothing.
void GameLayer::hiyo_touch(int x, int y) {
    if (!hiyoSprite) return;
    const px::Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    if (!hiyoSprite->boundingBox().contains(point)) return;

    px::Audio& audio = px::engine().audio();
    // Cuts off the previous cheep so that quick taps do not pile up sounds; -1 means there is none
    // to stop.
    if (hiyoSoundId != -1) audio.stopEffect(hiyoSoundId);
    hiyoSoundId = audio.playEffect(kChickSound, false);

    const double reward = chickReward(_plustap, hiyoMul);
    // Read once, so the watts, the total and the label all go by the same bonus state.
    const bool bonusRuns = _dougatime > 0;
    _watnow = wattsAfterEarning(_watnow, reward, bonusRuns);
    _result[0] = totalAfterEarning(_result[0], reward, bonusRuns);
    _result[2] += 1;

    if (hiyoLabelIndex < 0 || hiyoLabelIndex >= kLabelCount) hiyoLabelIndex = 0;
    const int slot = hiyoLabelIndex;
    if (px::Label* label = chickLabels[slot].get()) {
        // The amount shown is doubled while the bonus runs: a reward of 120 reads as 240. Label
        // and shadow both take numberText afterwards, so the formatting comes first.
        insComma(numberStyle, bonusRuns ? reward + reward : reward, 1);
        // The slot may still be floating from an earlier tap; its old actions would otherwise go
        // on moving and fading the new number.
        label->stopAllActions();
        label->setString(numberText);
        label->setPosition(static_cast<float>(x + 4), static_cast<float>(y - 4));
        label->setOpacity(255);
        chickTapRuns[slot].runOn(*label, [] {
            return px::spawn({
                px::sequence({px::moveBy(0.8, {0, 90}), px::place(kLabelRest)}),
                px::fadeOut(0.8),
            });
        });
        if (px::Label* shadow = chickShadows[slot].get()) {
            shadow->stopAllActions();
            shadow->setString(numberText);
            shadow->setOpacity(255);
            // Measured after setString because the size depends on the digits. A label of 100 by
            // 40 puts the shadow at 46, 24.
            const px::Size size = label->contentSize();
            shadow->setPosition(size.width / 2 - 4, size.height / 2 + 4);
            chickTapShadowRuns[slot].runOn(*shadow, [] { return px::fadeOut(0.8); });
        }
    }
    // The labels are used in turn, so several amounts can float at once and fast tapping takes
    // back the oldest.
    hiyoLabelIndex = (hiyoLabelIndex + 1) % kLabelCount;
}

}  // namespace purrlux
