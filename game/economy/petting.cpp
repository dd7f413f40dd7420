// Petting: stroking the cat left and right earns the per-tap value once per
// stroke, and every stroke sends a small shadowed number up from the finger.
#include <cstdlib>

#include "game/core/frame_update.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// A stroke is counted when the finger travels more than this many points.
constexpr int kStrokeThreshold = 35;
constexpr int kTutorialStrokesLocked = 3;

constexpr const char* kShadowName = "kage";
const px::Vec2 kLabelRest{0, -100};

// A label rests below the screen; one that is still up is busy.
bool labelFree(const px::Node& label) {
    return label.position().y <= 0;
}

}  // namespace

void GameLayer::nade_check(float x, float y) {
    if (infoBoardOpen || tutorialStage == kTutorialStrokesLocked || !moveReady) return;
    moveReady = false;

    const int d = static_cast<int>(x - static_cast<float>(strokeLastX));
    if (d == 0 || !nadeArea || !nadeArea->boundingBox().contains(px::Vec2{x, y})) return;

    int counted = 0;  // direction of the stroke this move completes, if any
    if (strokeDir == 0) {
        if (d > kStrokeThreshold) counted = 1;
        if (d < -kStrokeThreshold) counted = -1;
    } else if (strokeDir == 1) {
        if (d > 0) strokeLastX = static_cast<int>(x);
        if (d < -kStrokeThreshold) counted = -1;
    } else {
        if (d < 0) strokeLastX = static_cast<int>(x);
        if (d > kStrokeThreshold) counted = 1;
    }
    if (counted == 0) return;

    strokeLastX = static_cast<int>(x);
    strokeDir = counted;
    // The number appears half a stroke ahead of the finger.
    nade_set(strokeLastX + d / 2, static_cast<int>(y));
}

void GameLayer::nade_set(int x, int y) {
    if (px::Sprite* pointer = tutorialPointer.get()) removeChild(pointer, true);

    const bool bonusRuns = _dougatime > 0;
    _watnow = wattsAfterEarning(_watnow, _plustap, bonusRuns);
    _result[0] = totalAfterEarning(_result[0], _plustap, bonusRuns);
    _result[1] = totalAfterEarning(_result[1], _plustap, bonusRuns);

    if (px::Armature* cat = nekoAnime[nekoSlot & 1].get()) cat->play("Touch");

    if (nadeLabelIndex < 0 || nadeLabelIndex >= kStrokeLabelCount) nadeLabelIndex = 0;
    const int slot = nadeLabelIndex;
    px::Label* label = strokeLabels[slot].get();
    if (!label || !labelFree(*label)) return;  // paid all the same, just no number

    const double shown = bonusRuns ? _plustap + _plustap : _plustap;
    insComma(numberStyle, shown, 1);
    label->setString(numberText);
    label->setPosition(static_cast<float>(x + 4), static_cast<float>(y - 4));
    label->setOpacity(255);
    strokeRuns[slot].runOn(*label, [] {
        return px::spawn({
            px::sequence({px::moveBy(0.1, {0, 90}), px::moveBy(0.7, {0, -10}), px::place(kLabelRest)}),
            px::fadeOut(0.8),
        });
    });
    if (px::Label* shadow = strokeShadows[slot].get()) {
        shadow->setString(numberText);
        shadow->setOpacity(255);
        const px::Size size = label->contentSize();
        shadow->setPosition(size.width / 2 - 4, size.height / 2 + 4);
        strokeShadowRuns[slot].runOn(*shadow, [] { return px::fadeOut(0.8); });
    }
    nadeLabelIndex = (nadeLabelIndex + 1) % kStrokeLabelCount;
}

void GameLayer::showPlusLabel() {
    for (int k = 0; k < kStrokeLabelCount; ++k) {
        const int tag = kTagFirstStrokeLabel + k;
        if (strokeLabels[k]) continue;
        std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, "");
        label->setScale(0.6f);
        label->setPosition(kLabelRest);
        label->setColor(px::Color3B{0, 0, 0});
        std::shared_ptr<px::Label> shadow = px::Label::createWithBMFont(kBitmapFont, "");
        shadow->setName(kShadowName);
        shadow->setPosition(40, 20);
        label->addChild(shadow);
        addChild(label, kZStrokeLabel, tag);
        strokeLabels[k] = label;
        strokeShadows[k] = shadow;
    }
    insComma(numberStyle, _plustap, 1);
    for (int k = 0; k < kStrokeLabelCount; ++k) {
        if (px::Label* label = strokeLabels[k].get()) label->setString(numberText);
    }
}

}  // namespace purrlux
