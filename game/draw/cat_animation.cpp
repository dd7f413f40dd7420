// A cat's skeletal animation is registered only while the cat is on screen
// and released when it leaves: 271 exports with their sheets would not fit
// in memory together. Also the idle cycles of a shown cat and of the big
// cat, and the sparkles that wander around a shown cat.
#include "game/draw/cat_animation.h"

#include <cstdio>

#include "game/data/game_layer.h"
#include "platform/host_bridge.h"
#include "px/action.h"
#include "px/engine.h"
#include "px/label.h"

namespace purrlux {

namespace {

bool isCatIndex(int cat) {
    return cat >= 0 && cat < kNekoCount;
}

// Rows by kind 1..5, columns by s.
constexpr float kSparkleScales[5][4] = {
    {0.5f, 0, 0, 0},           // normal
    {0.5f, 0.7f, 0, 0},        // evolved normal
    {0.5f, 0.7f, 1.0f, 0},     // rare
    {0.5f, 0.7f, 1.0f, 1.2f},  // evolved rare
    {0.5f, 0.7f, 1.0f, 1.2f},  // limited
};

}  // namespace

std::string catAnimationBase(const std::string& number) {
    return "neko/Neko_CHR" + number + "/Neko_CHR" + number;
}

std::string catArmatureName(const std::string& number) {
    return "Neko_CHR" + number;
}

float sparkleScale(int kind, std::uint32_t s) {
    if (kind < 1 || kind > 5) return 0;
    return kSparkleScales[kind - 1][s % 4];
}

SparklePlace sparklePlace(float visibleWidth, std::uint32_t ax, std::uint32_t ay, std::uint32_t arot,
                          std::uint32_t amove) {
    SparklePlace p;
    p.x = visibleWidth / 2 - 320 + static_cast<float>(ax % 340) + 150;
    p.y = static_cast<float>(ay % 410) + 350;
    p.rotation = static_cast<float>(arot % 45);
    p.movement = static_cast<int>(amove % 4);
    return p;
}

bool GameLayer::catsStillComing() {
    const int percent = cAssetHelper::catDataPercent();
    if (percent >= cAssetHelper::kAllIn) return false;
    px::engine().audio().playEffect(kSoundOk, false);
    char text[64];
    std::snprintf(text, sizeof text, "ねこを よみこみ中… %d%%", percent);
    // One message however often the player presses: a press while it shows
    // brings the new figure and keeps it up a little longer.
    px::Label* message = childByTagAs<px::Label>(kTagCatsComing);
    if (!message) {
        std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, text);
        label->setScale(0.7f);
        label->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        addChild(label, kZCatsComing, kTagCatsComing);
        message = label.get();
    }
    message->setString(text);
    message->stopAllActions();
    message->setOpacity(255);
    message->runAction(
        px::sequence({px::delay(kCatsComingSeconds), px::fadeOut(kFadeSeconds), px::removeSelf()}));
    return true;
}

void GameLayer::njson_manage(int cat) {
    if (!isCatIndex(cat)) return;
    px::engine().armatures().addArmatureFileInfo(catAnimationBase(nekoNumbers[cat]) + ".ExportJson");
}

void GameLayer::neko_kaihou(int cat) {
    if (!isCatIndex(cat)) return;
    const std::string base = catAnimationBase(nekoNumbers[cat]);
    px::Engine& engine = px::engine();
    engine.armatures().removeArmatureFileInfo(base + ".ExportJson");
    engine.spriteFrames().removeSpriteFramesFromFile(base + "0.plist");
    engine.textures().remove(base + "0.png");
}

void GameLayer::set_nekoanime() {
    px::Armature* cat = nekoAnime[nekoSlot].get();
    if (!cat) return;
    const long r = (px::engine().platform().lrand48() % 100) / 10;
    cat->play(nekoMotions[r]);
    cat->setMovementHandler([this](px::Armature&, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) set_nekoanime();
    });
}

void GameLayer::set_biganime() {
    px::Armature* big = bigAnime.get();
    if (!big) return;
    const long r = (px::engine().platform().lrand48() % 100) / 10;
    big->play(bigMotions[r]);
    big->setMovementHandler([this](px::Armature&, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) set_biganime();
    });
}

void GameLayer::kira_reset(px::Armature& sparkle) {
    const int kind = isCatIndex(detailNeko) ? nekos[detailNeko].kind : 0;
    px::Platform& platform = px::engine().platform();
    const std::uint32_t ax = platform.arc4random();
    const std::uint32_t ay = platform.arc4random();
    const std::uint32_t arot = platform.arc4random();
    const std::uint32_t ascale = platform.arc4random();
    const std::uint32_t amove = platform.arc4random();
    const SparklePlace p = sparklePlace(visibleSize.width, ax, ay, arot, amove);
    sparkle.setPosition(p.x, p.y);
    sparkle.setRotation(p.rotation);
    sparkle.setScale(sparkleScale(kind, ascale));
    sparkle.play(kiraNames[p.movement]);
    sparkle.setMovementHandler([this](px::Armature& self, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) kira_reset(self);
    });
}

}  // namespace purrlux
