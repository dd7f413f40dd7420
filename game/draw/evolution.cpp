// The evolution scene of a draw that reached stage 4: the evolve button
// clears the result, a kitten rolls in a thunder effect, a burst, and the
// evolved form is born like any drawn cat. The state change was saved by
// the confirm step; this scene only shows it.
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/draw/draw_rules.h"
#include "game/draw/draw_stage.h"
#include "game/draw/draw_ui.h"
#include "px/engine.h"

namespace purrlux {

using namespace drawui;

namespace {
constexpr int kFirstEvolutionCue = 8;

constexpr const char* kKittenExport = "Anime/Koneko_CHR/Koneko_CHR.ExportJson";
constexpr const char* kThunder = "par/thunder2.plist";

// Each cue's delay counts from the cue before it, since the steps join one sequence. The waits
// 1.3, 0.45, 0.55 and 0.6 therefore sound at 1.3, 1.75, 2.3 and 2.9 seconds. The layer is captured
// by reference and must outlive the chain.
void cueAfter(GameLayer& g, double seconds, std::vector<px::ActionPtr>& chain) {
    chain.push_back(px::delay(seconds));
    chain.push_back(px::callFunc([&g] { g.gacha_sound(); }));
}

}  // namespace

// Clears the result screen and hands over to sinka_cback through the backdrop's tint. The drops
// and fades take 0.2 s and the tint 0.4 s, so the nodes sinka_cback removes have already faded by
// then.
void GameLayer::sinkaAction() {
    px::engine().audio().playEffect(kSoundOk, false);
    remove(haretsuAnime.get());
    remove(rarityMark.get());
    remove(birthAnime.get());
    if (shareMenu) shareMenu->setPositionY(-300);
    // Disabled at once, because the menu stays in place until sinka_cback and could still be
    // tapped while it fades.
    if (setNekoMenu) {
        setNekoMenu->setEnabled(false);
        setNekoMenu->runAction(px::fadeOut(0.2));
    }
    if (gachaJewel) gachaJewel->runAction(dropOut());
    if (statusWindow) {
        statusWindow->runAction(dropOut());
        // The name and the three lines below it are children of the panel and move with it, but
        // their fade is run on each label.
        for (int tag = kTagStatusName; tag <= kTagStatusName + 3; ++tag) {
            if (px::Node* l = statusWindow->childByTag(tag)) l->runAction(px::fadeOut(0.2));
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (px::Node* jewel = childByTag(kTagFirstJewel + k)) jewel->runAction(dropOut());
    }
    if (gachaBackdrop)
        gachaBackdrop->runAction(
            px::sequence({px::tintTo(0.4, {10, 110, 120}), px::callFunc([this] { sinka_cback(); })}));
    // The kitten's export has to be registered before sinka_cback creates "Koneko_CHR", which
    // happens at the end of the 0.4 s tint.
    px::engine().armatures().addArmatureFileInfo(kKittenExport);
}

// Builds the kitten scene on the emptied stage and leaves gachaStep at 20, where evolutionStep
// takes over. The kitten's completed movements call set_gachaanime, which carries the scene
// forward.
void GameLayer::sinka_cback() {
    const float w = visibleSize.width;
    remove(setNekoMenu.get());
    remove(gachaJewel.get());
    remove(gachaSkipMenu.get());
    for (int k = 0; k < 4; ++k) call_remove(kTagFirstJewel + k, 1);
    for (auto& sparkle : kiraAnime) remove(sparkle.get());

    std::shared_ptr<px::ParticleSystem> thunder = px::ParticleSystem::create(kThunder);
    thunder->resetSystem();
    thunder->setPosition(w / 2, 480);
    addChild(thunder, kZDrawBurst);
    sinkaThunder = thunder;

    std::shared_ptr<px::Armature> kitten = px::Armature::create("Koneko_CHR");
    kitten->setPosition(w / 2, 435);
    kitten->play("Roll");
    addChild(kitten, kZDrawCapsule);
    konekoZ = kZDrawCapsule;
    onComplete(*kitten, [this] { set_gachaanime(); });
    loadingAnime = kitten;

    // The first two bubbles are reddish and more opaque than the rest. They start 100 apart from
    // the bottom up, and gacha_awaset then takes over by index, so the sprite is stored first.
    for (int i = 0; i < kDrawBubbleCount; ++i) {
        std::shared_ptr<px::Sprite> bubble = px::Sprite::createWithFrameName("syabon.png");
        bubble->setPosition(w / 2, 100.0f * i);
        bubble->setColor(i < 2 ? px::Color3B{255, 160, 160} : px::Color3B{120, 180, 120});
        bubble->setOpacity(i < 2 ? 150 : 100);
        addChild(bubble, kZDrawStage);
        awaSprites[i] = bubble;
        gacha_awaset(i);
    }

    if (gachaBackdrop) {
        // Two toggles: the kitten moves to the stage's layer at 0.5 s and returns to the capsule's
        // at 1.5 s. An odd number of toggles would leave it on the wrong one.
        gachaBackdrop->runAction(px::sequence({px::delay(0.5), px::callFunc([this] { sinka_cback2(); }),
                                               px::delay(1.0), px::callFunc([this] { sinka_cback2(); })}));
    }
    // The index must be set before gacha_sound, which takes no argument. The first cue plays now
    // and the later ones follow from the title board.
    gachaSoundIndex = kFirstEvolutionCue;
    gacha_sound();
    if (titleBoard) {
        std::vector<px::ActionPtr> chain;
        cueAfter(*this, 1.3, chain);
        cueAfter(*this, 0.45, chain);
        cueAfter(*this, 0.55, chain);
        cueAfter(*this, 0.6, chain);
        titleBoard->runAction(px::sequence(std::move(chain)));
    }
    gachaStep = 20;
}

void GameLayer::sinka_cback2() {
    konekoZ = konekoZ == kZDrawCapsule ? kZDrawStage : kZDrawCapsule;
    if (loadingAnime) loadingAnime->setLocalZOrder(konekoZ);
}

// Runs the steps 20, 21, 22 and then leaves with 8, a value this switch ignores. Each case stores
// its successor before starting anything that may call back.
void GameLayer::evolutionStep() {
    const float w = visibleSize.width;
    switch (gachaStep) {
        case 20:
            gachaStep = 21;
            if (loadingAnime) {
                loadingAnime->play("Flash");
                onComplete(*loadingAnime, [this] { set_gachaanime(); });
            }
            break;
        case 21: {
            gachaStep = 22;
            std::shared_ptr<px::Armature> burst = px::Armature::create("Haretsu_CHR");
            burst->setPosition(w / 2, 710);
            burst->setRotation(static_cast<float>(px::engine().platform().lrand48() % 360));
            burst->play("Animation4");
            addChild(burst, kZDrawBurst);
            onComplete(*burst, [this] { set_gachaanime(); });
            haretsuAnime = burst;
            if (loadingAnime) loadingAnime->play("Wait");
            // The cue waits 0.35 s into the burst.
            if (titleBoard)
                titleBoard->runAction(
                    px::sequence({px::delay(0.35), px::callFunc([this] { gacha_sound(); })}));
            break;
        }
        case 22: {
            gachaStep = 8;
            // The kitten leaves the stage before its export and sheets are released, as it draws
            // from them.
            remove(loadingAnime.get());
            releaseExport(kKittenExport,
                          {"Anime/Koneko_CHR/Koneko_CHR0.plist", "Anime/Koneko_CHR/Koneko_CHR0.png"});
            remove(sinkaThunder.get());
            px::engine().spriteFrames().removeSpriteFramesFromFile(kThunder);
            for (auto& bubble : awaSprites) remove(bubble.get());
            // Undoes the tint that sinkaAction gave the backdrop.
            if (gachaBackdrop) gachaBackdrop->setColor(kWhite);

            // The order matters here: the old form is removed and released while gachaResult still
            // names it. Then gachaResult becomes the evolved cat, which njson_manage, addDrawnCat
            // and addRarityMark all go by.
            remove(nekoAnime[nekoSlot].get());
            neko_kaihou(gachaResult);
            gachaResult = gachaEvolved;
            gachaOutcome = OUTCOME_NOTHING;
            njson_manage(gachaResult);
            addDrawnCat(*this, "Docking");
            // The burst would call the step machine again when its birth
            // movement ends; from here the timers drive it.
            if (haretsuAnime) {
                haretsuAnime->setMovementHandler(
                    [](px::Armature&, px::MovementEventType, const std::string&) {});
                haretsuAnime->play("Tanjyo");
            }
            addRarityMark(*this);
            // With the burst's handler emptied, this timer makes the next call to the step
            // machine, 0.15 s from now.
            if (titleBoard)
                titleBoard->runAction(
                    px::sequence({px::delay(0.15), px::callFunc([this] { set_gachaanime(); })}));
            break;
        }
        default:
            break;
    }
}

}  // namespace purrlux
