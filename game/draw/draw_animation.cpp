// The draw itself: the capsule opens, the cat's features appear, the cat is
// born with its status panel and growth jewels, and the result offers the
// way back, the petting-cat button or (on the fourth draw) the evolve
// button. Every timer runs on titleBoard so one skip cancels them all.
#include <string>

#include "game/core/screen_parts.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/draw/cat_animation.h"
#include "game/draw/draw_rules.h"
#include "game/draw/draw_stage.h"
#include "game/draw/draw_ui.h"
#include "px/engine.h"

namespace purrlux {

using namespace drawui;

namespace {
// Sizes kStarVectors and ties the burst to a full circle: 12 stars at 30 degrees each make 360, so
// a new count needs new vectors and a new turn in addStarBurst.
constexpr int kStarCount = 12;

// go_gacha_cback registers these four exports together, but they go at different times: the
// capsule's at step 7, the other three in gacha_end.
constexpr const char* kCapsuleExport = "Anime/Anime/Anime.ExportJson";
constexpr const char* kBurstExport = "Anime/Haretsu_CHR/Haretsu_CHR.ExportJson";
constexpr const char* kBirthExport = "Anime/birth/birth.ExportJson";
constexpr const char* kStumpExport = "Anime/Stump_CHR/Stump_CHR.ExportJson";
constexpr const char* kDrawMusic = "sound/paya.mp3";
constexpr const char* kScreenMusic = "sound/hajimetenootsukai.mp3";
constexpr const char* kDrawCaption = "どんなボルねこが出るかにゃ？";
// Only the set to preload in go_gacha_cback and unload in gacha_end; the order in which cues are
// heard comes from gachaSounds.
const char* const kCueEffects[] = {"sound/se_mepati.mp3",  "sound/se_roll.mp3", "sound/se_reg.mp3",
                                   "sound/se_reg2.mp3",    "sound/se_mimi.mp3", "sound/se_magic.mp3",
                                   "sound/se_eyeshine.mp3"};

// Where the four part pictures drift while they shrink at step 6.
const px::Vec2 kPartDrift[4] = {{32, -10}, {-32, -10}, {54, -110}, {-62, -108}};
// The star burst: one direction per 30 degrees.
const px::Vec2 kStarVectors[kStarCount] = {{250, 0},     {216, 125},  {125, 216},  {0, -250},
                                           {125, -216},  {216, -125}, {-250, 0},   {-216, -125},
                                           {-125, -216}, {0, 250},    {-125, 216}, {-216, 125}};

// Puts an empty handler in place of the one that calls set_gachaanime, so that a movement ending
// on the capsule can no longer advance the steps. Needed wherever a timer alone must decide when
// the next step comes.
void ignoreMovements(px::Armature* a) {
    if (a) a->setMovementHandler([](px::Armature&, px::MovementEventType, const std::string&) {});
}

// The armature's export has to be registered first, which is why go_gacha_cback loads the exports
// before it builds anything. The caller stores the returned pointer in the field through which a
// later step moves or removes it.
std::shared_ptr<px::Armature> addArmature(GameLayer& g, const std::string& name, px::Vec2 at,
                                          const std::string& movement, int z) {
    std::shared_ptr<px::Armature> a = px::Armature::create(name);
    a->setPosition(at);
    a->play(movement);
    g.addChild(a, z);
    return a;
}

// A wait on titleBoard, then the next step.
void stepAfter(GameLayer& g, double seconds) {
    // gachaStep is read when the wait ends, not when it is queued, so a caller may still change
    // the step after this call, as gacha_skip does. Without a titleBoard nothing is queued.
    if (g.titleBoard)
        g.titleBoard->runAction(
            px::sequence({px::delay(seconds), px::callFunc([&g] { g.set_gachaanime(); })}));
}

// A cue that a part picture plays after a wait: it is not dropped by a skip.
void cueOn(GameLayer& g, px::Node* node, double seconds) {
    // The longest wait used here is 0.35 s, shorter than the 0.5 s between a skip and step 7,
    // which removes the part pictures that carry these cues.
    if (node) node->runAction(px::sequence({px::delay(seconds), px::callFunc([&g] { g.gacha_sound(); })}));
}

// Parts wait below the screen from go_gacha_cback on, so setting the place is what makes them
// appear.
void setPartPlace(px::Sprite* part, px::Vec2 at) {
    if (part) part->setPosition(at);
}

// Each star flies about 250 units, for example (216, 125) is 249.6 long, and removes itself after
// 0.2 + 0.3 = 0.5 s. No field keeps the stars, so gacha_end has nothing to clear for them.
void addStarBurst(GameLayer& g) {
    const float w = g.visibleSize.width;
    for (int i = 0; i < kStarCount; ++i) {
        std::shared_ptr<px::Sprite> star = px::Sprite::create("star12.png");
        star->setPosition(w / 2, 530);
        star->setRotation(static_cast<float>(30 * i));
        star->setColor(i % 2 == 0 ? px::Color3B{255, 255, 64} : px::Color3B{255, 128, 192});
        g.addChild(star, kZDrawStage);
        star->runAction(px::sequence({px::moveBy(0.2, kStarVectors[i]), px::fadeOut(0.3), px::removeSelf()}));
    }
}

void addBubbles(GameLayer& g) {
    const float w = g.visibleSize.width;
    for (int i = 0; i < kDrawBubbleCount; ++i) {
        std::shared_ptr<px::Sprite> bubble = px::Sprite::createWithFrameName("syabon.png");
        bubble->setPosition(w / 2, 100.0f * i);
        bubble->setOpacity(150);
        g.addChild(bubble, kZDrawStage);
        // Must be stored before the next call, because gacha_awaset returns at once for an empty
        // slot.
        g.awaSprites[i] = bubble;
        g.gacha_awaset(i);
    }
}

void removeBubbles(GameLayer& g) {
    for (auto& bubble : g.awaSprites) remove(bubble.get());
}

// The opening movement plays once; its completion hands the cat to set_nekoanime, which installs
// its own handler and keeps choosing idle movements. The armature and the cat's index are stored
// under the same slot and must change together, as gacha_end does when it clears them.
void addCatOnStage(GameLayer& g, const std::string& movement) {
    if (g.gachaResult < 0 || g.gachaResult >= kNekoCount) return;
    std::shared_ptr<px::Armature> cat = addArmature(g, catArmatureName(g.nekoNumbers[g.gachaResult]),
                                                    {g.visibleSize.width / 2, 397}, movement, kZDrawCapsule);
    onComplete(*cat, [&g] { g.set_nekoanime(); });
    g.nekoAnime[g.nekoSlot] = cat;
    g.nekoAnimeCat[g.nekoSlot] = g.gachaResult;
}

}  // namespace

// Drops the armature data first, then each sheet, sorted by its ending: "Anime/birth/birth0.plist"
// goes to the sprite frames, "Anime/birth/birth0.png" to the textures. Callers in this file take
// the armatures built from an export off the scene before releasing it.
void releaseExport(const std::string& exportPath, std::initializer_list<const char*> sheets) {
    px::Engine& engine = px::engine();
    engine.armatures().removeArmatureFileInfo(exportPath);
    for (const char* sheet : sheets) {
        const std::string s = sheet;
        // The length test comes first because size() is unsigned: on a shorter name the
        // subtraction would wrap and substr would throw.
        if (s.size() > 6 && s.substr(s.size() - 6) == ".plist")
            engine.spriteFrames().removeSpriteFramesFromFile(s);
        else
            engine.textures().remove(s);
    }
}

// Replaces an earlier mark, so it may be called again for another result. A result outside the cat
// table is shown as kind 1, and the remainder keeps the frame index within 0..5.
void addRarityMark(GameLayer& g) {
    remove(g.rarityMark.get());
    const int kind = g.gachaResult >= 0 && g.gachaResult < kNekoCount ? g.nekos[g.gachaResult].kind : 1;
    std::shared_ptr<px::Sprite> mark = px::Sprite::createWithFrameName(g.rarityFrames[kind % 6] + ".png");
    mark->setPosition(g.visibleSize.width / 2 - 260, 910);
    g.addChild(mark, kZDrawStage);
    g.rarityMark = mark;
}

// Gives other source files a way to addCatOnStage, which has internal linkage here.
void addDrawnCat(GameLayer& g, const std::string& movement) {
    addCatOnStage(g, movement);
}

// The texts start empty and are reached by tag: kTagStatusName for the name, the next three tags
// for the lines from top to bottom. Their positions are relative to the panel, so moving the
// panel, as showDrawResultPanel does, carries them along.
void addStatusWindow(GameLayer& g, float y, int z) {
    std::shared_ptr<px::Sprite> panel = px::Sprite::createWithFrameName("status_window.png");
    panel->setPosition(g.visibleSize.width / 2, y);
    g.addChild(panel, z);
    g.statusWindow = panel;
    std::shared_ptr<px::Label> name = leftLabel("", 0.6f);
    name->setPosition(62, 127);
    name->setColor({0, 180, 0});
    panel->addChild(name, 0, kTagStatusName);
    const float lineY[3] = {84, 52, 20};
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<px::Label> line = leftLabel("", 0.5f);
        line->setPosition(15, lineY[i]);
        line->setColor(kBlack);
        panel->addChild(line, 0, kTagStatusName + 1 + i);
    }
}

// Kept in setNekoMenu, the same field that holds the evolve button after a fourth draw, so
// gacha_end removes whichever one was shown.
void addSetNekoButton(GameLayer& g, int z) {
    std::shared_ptr<px::MenuItemSprite> set = twoLineButton(
        "btn_option_on.png", "btn_option_off.png", "syousaiAction", [&g] { g.syousaiAction(); }, "このねこを",
        "なでるねこに設定");
    set->setScale(0.8f);
    std::shared_ptr<px::Menu> menu = menuOf(set, {g.visibleSize.width / 2 + 200, 280});
    menu->setOpacity(0);
    g.addChild(menu, z);
    menu->runAction(px::fadeIn(0.2));
    g.setNekoMenu = menu;
}

// Plays the next entry of gachaSounds on each call. The index moves on even when the entry is null
// or empty, so a silent entry still uses up its cue and later sounds stay matched to their steps.
// Past the end the call does nothing.
void GameLayer::gacha_sound() {
    if (gachaSoundIndex < 0 || gachaSoundIndex >= kGachaSoundCount) return;
    const char* sound = gachaSounds[gachaSoundIndex];
    ++gachaSoundIndex;
    if (sound && *sound) px::engine().audio().playEffect(sound, false);
}

// Sends one bubble on a new flight from a random start, with a random size and speed. Any flight
// still running is stopped first, since two relative moves at once would add up.
void GameLayer::gacha_awaset(int index) {
    if (index < 0 || index >= kDrawBubbleCount || !awaSprites[index]) return;
    px::Sprite& bubble = *awaSprites[index];
    px::Platform& platform = px::engine().platform();
    bubble.stopAllActions();
    // The remainder is 0..6, so the scale runs from 0.5 to 1.1 in steps of 0.1.
    bubble.setScale(static_cast<float>(platform.arc4random() % 7 + 5) / 10.0f);
    // Half of the flights start below the screen, with x from -110 to 529; the other half start at
    // the left, with y from -90 to 869. Both take the same path up and to the right.
    if (platform.lrand48() % 50 < 25) {
        const std::uint32_t x = platform.arc4random() % 640;
        bubble.setPosition(static_cast<float>(x) - 110, -100);
    } else {
        const std::uint32_t y = platform.arc4random() % 960;
        bubble.setPosition(visibleSize.width / 2 - 420, static_cast<float>(y) - 90);
    }
    // 30..89 hundredths, so a flight lasts 0.30 to 0.89 s over the same distance; a shorter time
    // means a faster bubble.
    const double seconds = static_cast<double>(platform.arc4random() % 60 + 30) / 100.0;
    // Every rise has its own length; the kept move takes it before it runs.
    awaRuns[index].runOn(
        bubble,
        [] {
            return px::moveBy(1, {1140, 890});
        },
        [seconds](px::Action& rise) { rise.setDuration(seconds); });
}

// Clears the draw screen, registers the exports and builds everything the steps will need, much of
// it parked below the screen. gachaResult must already be set, because the part pictures are
// chosen from it here. From then on the capsule's completion handler drives set_gachaanime.
void GameLayer::go_gacha_cback() {
    const float w = visibleSize.width;
    remove(popupBackMenu.get());
    remove(popupBoard.get());
    remove(popupMenu.get());
    remove(subBg.get());
    remove(subCover.get());
    remove(topFrame.get());
    removeGentei();
    remove(gachaButtonMenu.get());
    remove(gachaZukanMenu.get());
    remove(gachaBall.get());

    // Hidden rather than removed, because gacha_end shows the same nodes again.
    for (px::Node* n : {static_cast<px::Node*>(watLabel.get()), static_cast<px::Node*>(thunderAnime.get()),
                        static_cast<px::Node*>(misecLabel.get()), static_cast<px::Node*>(hiyoSprite.get())}) {
        if (n) n->setVisible(false);
    }

    px::Engine& engine = px::engine();
    for (const char* e : {kCapsuleExport, kBurstExport, kBirthExport, kStumpExport})
        engine.armatures().addArmatureFileInfo(e);
    engine.audio().playMusic(kDrawMusic, true);
    // Loaded ahead so that reading a file does not delay a cue that has to match the picture.
    for (const char* e : kCueEffects) engine.audio().preloadEffect(e);

    std::shared_ptr<px::Armature> capsule = addArmature(*this, "Anime", {w / 2, 480}, "Start", kZDrawCapsule);
    capsule->setOpacity(0);
    capsule->runAction(px::fadeIn(0.1));
    // The end of "Start" makes the first call to set_gachaanime, which finds gachaStep at 1.
    onComplete(*capsule, [this] { set_gachaanime(); });
    gachaAnime = capsule;

    if (gachaBackdrop) gachaBackdrop->runAction(px::tintTo(0.1, kWhite));
    addBubbles(*this);

    std::shared_ptr<px::MenuItemSprite> skip =
        button("btn_top_on0.png", "btn_top_off0.png", "gacha_skip", [this] { gacha_skip(); });
    std::shared_ptr<px::Label> skipText = label("スキップ", 0.4f);
    skipText->setPosition(64, 45);
    skip->addChild(skipText);
    std::shared_ptr<px::Menu> skipMenu = menuOf(skip, {w / 2 + 220, 160});
    skipMenu->setOpacity(0);
    addChild(skipMenu, kZDrawTop);
    skipMenu->runAction(px::fadeIn(0.1));
    gachaSkipMenu = skipMenu;

    if (titleBoard) titleBoard->setLocalZOrder(kZDrawTop);
    setScreenCaption(*this, kDrawCaption);

    // The id is part of the frame names below: an id of "012" would give "neko012_r.png",
    // "neko012_y1.png" and "neko012_y2.png".
    const std::string id = gachaResult >= 0 && gachaResult < kNekoCount ? nekoAnimeIds[gachaResult] : "";
    const struct {
        const char* suffix;
        float x, scale;
        bool mirrored;
    } parts[4] = {{"_r.png", -98, 1.65f, false},
                  {"_r.png", 98, 1.65f, true},
                  {"_y1.png", -150, 1.6f, false},
                  {"_y2.png", 159, 1.6f, false}};
    // Parts 0 and 1 are one picture, mirrored for the right side, and appear at step 2; parts 2
    // and 3 are separate pictures and appear at step 4. Until then all four wait at y = -200.
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<px::Sprite> part = px::Sprite::createWithFrameName("neko" + id + parts[i].suffix);
        part->setPosition(w / 2 + parts[i].x, -200);
        part->setScale(parts[i].scale);
        part->setFlippedX(parts[i].mirrored);
        addChild(part, kZDrawParts);
        gachaParts[i] = part;
    }

    // Two bursts, so that steps 2 and 4 can play one on each side at the same moment. They wait
    // out of sight in "Reset" until then.
    haretsuAnime = addArmature(*this, "Haretsu_CHR", {w / 2 - 95, -500}, "Reset", kZDrawBurst);
    haretsuAnime2 = addArmature(*this, "Haretsu_CHR", {w / 2 - 95, -500}, "Reset", kZDrawBurst);
    addStatusWindow(*this, -300, kZDrawStage);

    // The cues fall 0.4, 0.75 and 1.55 s after the opening begins, as each delay counts from the
    // cue before it. A skip drops those still waiting.
    if (titleBoard) {
        titleBoard->runAction(px::sequence({px::delay(0.4), px::callFunc([this] { gacha_sound(); }),
                                            px::delay(0.35), px::callFunc([this] { gacha_sound(); }),
                                            px::delay(0.8), px::callFunc([this] { gacha_sound(); })}));
    }
    gachaStep = 1;
}

// One call runs one step. A step that moves on writes the next number before it starts anything,
// so that a timer, a finished movement or a direct call from inside the step finds the following
// case. The capsule's completions and the waits of stepAfter drive it up to the result; gacha_skip
// jumps to step 7. Steps 20 to 22 are passed on to evolutionStep.
void GameLayer::set_gachaanime() {
    const float w = visibleSize.width;
    switch (gachaStep) {
        case 1:
            gachaStep = 2;
            gacha_sound();
            if (gachaAnime) gachaAnime->play("Reg");
            break;
        case 2: {
            gachaStep = 3;
            if (haretsuAnime) {
                haretsuAnime->setPosition(w / 2 - 95, 470);
                haretsuAnime->setRotation(45);
                haretsuAnime->play("Animation1");
            }
            if (haretsuAnime2) {
                haretsuAnime2->setPosition(w / 2 + 95, 470);
                haretsuAnime2->play("Animation1");
            }
            if (gachaBackdrop) {
                gachaBackdrop->runAction(px::sequence(
                    {px::delay(0.03), px::tintTo(0.07, {130, 130, 130}), px::tintTo(0.05, kWhite)}));
            }
            if (gachaAnime) gachaAnime->play("Stop1");
            setPartPlace(gachaParts[0].get(), {w / 2 - 98, 472});
            setPartPlace(gachaParts[1].get(), {w / 2 + 98, 472});
            // The pulse takes 0.06 + 0.1 + 0.2 + 0.1 + 0.2 = 0.66 s and leaves both parts at scale
            // 1.6, a little under their starting 1.65. It is still running when step 3 begins 0.05
            // s later.
            for (int i = 0; i < 2; ++i) {
                if (!gachaParts[i]) continue;
                gachaParts[i]->runAction(
                    px::sequence({px::delay(0.06), px::scaleTo(0.1, 1.7f), px::scaleTo(0.2, 1.5f),
                                  px::scaleTo(0.1, 1.7f), px::scaleTo(0.2, 1.6f)}));
            }
            stepAfter(*this, 0.05);
            // Part 2 is still out of sight here and serves only to carry the wait, so that
            // clearing titleBoard does not drop the cue.
            cueOn(*this, gachaParts[2].get(), 0.1);
            break;
        }
        case 3:
            gachaStep = 4;
            if (gachaAnime) {
                gachaAnime->play("Mimi");
                onComplete(*gachaAnime, [this] { set_gachaanime(); });
            }
            gacha_sound();
            break;
        // Queues no wait, unlike step 2: the next call comes from the completion handler that step
        // 3 set on the capsule.
        case 4:
            gachaStep = 5;
            if (haretsuAnime) {
                haretsuAnime->setPosition(w / 2 - 147, 749);
                haretsuAnime->setScale(0.8f);
                haretsuAnime->play("Animation1");
            }
            if (haretsuAnime2) {
                haretsuAnime2->setPosition(w / 2 + 156, 749);
                haretsuAnime2->setScale(0.8f);
                haretsuAnime2->play("Animation1");
            }
            if (gachaAnime) gachaAnime->play("Stop1");
            setPartPlace(gachaParts[2].get(), {w / 2 - 150, 757});
            setPartPlace(gachaParts[3].get(), {w / 2 + 159, 756});
            for (int i = 2; i < 4; ++i) {
                if (gachaParts[i]) gachaParts[i]->setScale(1.6f);
            }
            cueOn(*this, gachaParts[2].get(), 0.1);
            break;
        // Only a link in the chain: it goes straight on to step 6 within the same call.
        case 5:
            gachaStep = 6;
            set_gachaanime();
            break;
        case 6:
            gachaStep = 7;
            // The shrinking and the drift run side by side for 3 s, which ends them 0.2 s before
            // the 3.2 s wait brings step 7.
            for (int i = 0; i < 4; ++i) {
                if (gachaParts[i])
                    gachaParts[i]->runAction(px::spawn({px::scaleTo(3, 1.0f), px::moveBy(3, kPartDrift[i])}));
            }
            if (gachaAnime) {
                gachaAnime->play("Small2");
                // From here the wait below sets the pace. If the end of "Small2" still called
                // set_gachaanime, step 7 would come early and the wait would then push the draw
                // one step too far.
                ignoreMovements(gachaAnime.get());
            }
            if (haretsuAnime) {
                haretsuAnime->setPosition(w / 2, 600);
                haretsuAnime->setScale(1.0f);
                haretsuAnime->setRotation(static_cast<float>(px::engine().platform().lrand48() % 360));
                haretsuAnime->play("Animation4");
                haretsuAnime->runAction(px::moveTo(3, {w / 2, 540}));
            }
            stepAfter(*this, 3.2);
            // Moves the skip button off the screen, as step 7 is already on its way.
            if (gachaSkipMenu) gachaSkipMenu->setPositionY(-300);
            cueOn(*this, gachaParts[2].get(), 0.35);
            break;
        // The full opening and a skip meet here, so this step must cope with parts in any state
        // that steps 1 to 6 leave. It clears the capsule stage and puts the cat in its place.
        // haretsuAnime stays, as step 8 still plays it.
        case 7: {
            gachaStep = 8;
            if (haretsuAnime) haretsuAnime->play("Tanjyo");
            removeBubbles(*this);
            // The capsule leaves the scene before its export and sheets are released on the next
            // line.
            remove(gachaAnime.get());
            releaseExport(kCapsuleExport, {"Anime/Anime/Anime0.plist", "Anime/Anime/Anime0.png",
                                           "Anime/Anime/Anime1.plist", "Anime/Anime/Anime1.png"});
            remove(gachaSkipMenu.get());
            for (auto& part : gachaParts) remove(part.get());
            remove(haretsuAnime2.get());
            addCatOnStage(*this, "Stand");
            addRarityMark(*this);
            stepAfter(*this, 0.15);
            break;
        }
        // Chooses the glow by kind: a normal cat gets "Normal" at y = 730, either evolved kind
        // gets "Sinka" at y = 380, and the remaining kinds get "Rea" at y = 730. A result outside
        // the table counts as kind 1.
        case 8: {
            gachaStep = 9;
            const int kind = gachaResult >= 0 && gachaResult < kNekoCount ? nekos[gachaResult].kind : 1;
            const bool evolvedForm = kind == NEKO_NORMAL_EVOLVED || kind == NEKO_RARE_EVOLVED;
            const char* glow = kind == NEKO_NORMAL ? "Normal" : evolvedForm ? "Sinka" : "Rea";
            std::shared_ptr<px::Armature> birth =
                addArmature(*this, "birth", {w / 2, evolvedForm ? 380.0f : 730.0f}, glow, kZDrawBurst);
            birth->setScale(0.9f);
            birthAnime = birth;
            if (haretsuAnime) {
                haretsuAnime->setLocalZOrder(kZDrawStage);
                haretsuAnime->setPosition(w / 2, 530);
                haretsuAnime->play("Birth");
            }
            addStarBurst(*this);
            // Longer than the 0.5 s life of the stars, so they are gone before the status panel
            // appears.
            stepAfter(*this, 0.65);
            break;
        }
        case 9:
            gachaStep = 10;
            showDrawResultPanel();
            stepAfter(*this, 0.75);
            break;
        case 10:
            gachaStep = 11;
            // With no jewel to stamp there is no animation whose end could call back, so the step
            // calls on to step 11 itself.
            if (gachaOutcome == OUTCOME_NOTHING || !gachaJewel) {
                set_gachaanime();
                break;
            }
            // The jewel drops from scale 7 to 1.2 in 0.4 s while it fades in during the first 0.2
            // s; the buttons follow once the longer of the two has finished.
            gachaJewel->runAction(px::sequence({px::spawn({px::scaleTo(0.4, 1.2f), px::fadeIn(0.2)}),
                                                px::callFunc([this] { set_gachaanime(); })}));
            break;
        case 11:
            showDrawResultButtons();
            break;
        // Reached when the evolve button has finished growing. gachaStep stays at 12, so a further
        // call would only enable the button again.
        case 12:
            if (setNekoMenu) setNekoMenu->setEnabled(true);
            break;
        case 20:
        case 21:
        case 22:
            evolutionStep();
            break;
        default:  // 13 waits for the back button
            break;
    }
}

// Brings up the status panel, the row of four jewels, the sparkles and the large jewel that step
// 10 stamps onto the row.
void GameLayer::showDrawResultPanel() {
    const float w = visibleSize.width;
    detailBusy = true;
    if (statusWindow) statusWindow->setPosition(w / 2, 100);
    for (int i = 0; i < 4; ++i) {
        // A jewel already present under its tag is kept, so a second call adds no duplicates.
        if (childByTag(kTagFirstJewel + i)) continue;
        std::shared_ptr<px::Sprite> jewel = px::Sprite::createWithFrameName(jewelNames[i]);
        jewel->setScale(1.2f);
        addChild(jewel, kZDrawStage, kTagFirstJewel + i);
    }
    // Outcomes 1..4 map to jewels 0..3, spaced 49 units apart: outcome 3 takes jewel 2 at w / 2 +
    // 95 + 98 = w / 2 + 193. For OUTCOME_NOTHING the large jewel is still made but stays
    // transparent, because step 10 does not run its animation.
    const int stamp = gachaOutcome >= 1 && gachaOutcome <= 4 ? gachaOutcome - 1 : 0;
    std::shared_ptr<px::Sprite> big = px::Sprite::createWithFrameName(jewelNames[stamp]);
    big->setScale(7);
    big->setOpacity(0);
    big->setPosition(w / 2 + 95 + 49.0f * (gachaOutcome - 1), 199);
    addChild(big, kZDrawStage);
    gachaJewel = big;

    addSparkles(kZDrawParts);
    // kira_reset takes the sparkles' scale from the kind of detailNeko, so this has to be set
    // before the first sparkle finishes its movement.
    detailNeko = gachaResult;
    syousai_paraon();
    if (gachaOutcome >= 1 && gachaOutcome <= 4) {
        // Blackens the small jewel where the large one will land; outcome 3 gives tag
        // kTagFirstJewel + 2. It comes after syousai_paraon so that this colour is the last one
        // set here.
        if (px::Node* reached = childByTag(kTagFirstJewel - 1 + gachaOutcome)) reached->setColor(kBlack);
    }
}

// Sparkles start below the screen with one of four movements. When that first movement completes,
// kira_reset gives the sparkle a place near the cat and a handler of its own, which repeats the
// cycle.
void GameLayer::addSparkles(int z) {
    px::Platform& platform = px::engine().platform();
    for (int i = 0; i < kSparkleCount; ++i) {
        std::shared_ptr<px::Armature> sparkle =
            addArmature(*this, "Kira0_CHR", {0, -100}, kiraNames[platform.arc4random() % 4], z);
        sparkle->setMovementHandler(
            [this](px::Armature& self, px::MovementEventType type, const std::string&) {
                if (type == px::MovementEventType::Complete) kira_reset(self);
            });
        kiraAnime[i] = sparkle;
    }
}

// Called at step 11 and decides how the draw ends: step 12 for an evolution, step 13 for any other
// outcome.
void GameLayer::showDrawResultButtons() {
    const float w = visibleSize.width;
    std::shared_ptr<px::Menu> back =
        menuOf(button("backbutton1.png", "backbutton2.png", "gacha_end", [this] { gacha_end(); }),
               {w / 2 + 260, 850});
    addChild(back, kZDrawTop);
    // The field is free since step 7 removed the skip button; keeping the back button in it lets
    // gacha_end disable and remove it.
    gachaSkipMenu = back;

    if (gachaOutcome == OUTCOME_EVOLVED) {
        gachaStep = 12;
        // The back button is kept but hidden, which leaves the evolve button as the only way on
        // from this menu pair.
        back->setEnabled(false);
        back->setVisible(false);
        std::shared_ptr<px::MenuItemSprite> evolve =
            button("btn_sinka_on.png", "btn_sinka_off.png", "sinkaAction", [this] { sinkaAction(); });
        evolve->setScale(3);
        evolve->setOpacity(0);
        std::shared_ptr<px::Menu> menu = menuOf(evolve, {w / 2 + 165, 325});
        // Off while the button fades in and shrinks from scale 3 to 1.5; after 1.0 + 0.5 = 1.5 s
        // the callback below reaches step 12, which turns it on.
        menu->setEnabled(false);
        addChild(menu, kZDrawTop);
        setNekoMenu = menu;
        evolve->runAction(px::sequence({px::delay(1.0), px::spawn({px::scaleTo(0.5, 1.5f), px::fadeIn(0.5)}),
                                        px::callFunc([this] { set_gachaanime(); })}));
        remove(haretsuAnime.get());
        std::shared_ptr<px::Armature> stump =
            addArmature(*this, "Stump_CHR", {w / 2 + 168, 198}, "Animation1", kZDrawBurst);
        stump->setOpacity(0);
        stump->runAction(px::fadeIn(0.5));
        // The stump takes over the burst's field, so gacha_end removes either one with the same
        // call.
        haretsuAnime = stump;
    } else {
        gachaStep = 13;
        addSetNekoButton(*this, kZDrawTop);
    }
    if (shareMenu) {
        shareMenu->setPosition(w / 2 - 230, 336);
        shareMenu->setLocalZOrder(kZDrawStage);
    }
}

// Jumps to step 7 from any earlier step. The capsule's handler is silenced and the old waits are
// stopped, so that nothing else can advance the steps during the half second in which "Skip"
// plays.
void GameLayer::gacha_skip() {
    if (gachaSkipMenu) gachaSkipMenu->setPositionY(-200);
    px::engine().audio().playEffect(kSoundOk, false);
    ignoreMovements(gachaAnime.get());
    if (haretsuAnime) {
        haretsuAnime->setPosition(visibleSize.width / 2, 600);
        haretsuAnime->setRotation(0);
        haretsuAnime->play("Skip");
    }
    // Has to come before stepAfter, which queues on the same node; the other way round the new
    // wait would be cancelled too.
    if (titleBoard) titleBoard->stopAllActions();
    stepAfter(*this, 0.5);
    gachaStep = 7;
}

void GameLayer::gacha_end() {
    const float w = visibleSize.width;
    // Turned off first, so a second press cannot start this again.
    setMenuEnabled(gachaSkipMenu.get(), false);
    px::engine().audio().playEffect(kSoundOk, false);
    if (gachaBackdrop)
        gachaBackdrop->runAction(
            px::sequence({px::fadeOut(0.2), px::callFunc([this] { gachaend_cback(); })}));

    remove(haretsuAnime.get());
    releaseExport(kBurstExport,
                  {"Anime/Haretsu_CHR/Haretsu_CHR0.plist", "Anime/Haretsu_CHR/Haretsu_CHR0.png"});
    releaseExport(kStumpExport, {"Anime/Stump_CHR/Stump_CHR0.plist", "Anime/Stump_CHR/Stump_CHR0.png"});

    remove(gachaSkipMenu.get());
    remove(gachaHeader.get());
    remove(nekoAnime[nekoSlot].get());
    // Releases the drawn cat's export and sheets once its armature is gone; the slot is then
    // marked empty to match.
    neko_kaihou(gachaResult);
    nekoAnimeCat[nekoSlot] = kNone;
    remove(birthAnime.get());
    releaseExport(kBirthExport, {"Anime/birth/birth0.plist", "Anime/birth/birth0.png"});

    remove(rarityMark.get());
    if (shareMenu) {
        shareMenu->setPositionY(-300);
        shareMenu->setLocalZOrder(kZMainButtons);
    }
    remove(statusWindow.get());
    remove(setNekoMenu.get());
    for (int i = 0; i < 4; ++i) call_remove(kTagFirstJewel + i, 1);
    remove(gachaJewel.get());
    for (auto& sparkle : kiraAnime) remove(sparkle.get());

    for (const char* e : kCueEffects) px::engine().audio().unloadEffect(e);
    setScreenCaption(*this, screenTitles[STATE_DRAW]);
    if (titleBoard) titleBoard->setLocalZOrder(kZRaisedTitle);

    // The background, cover and frame were removed by go_gacha_cback, so they are made anew and
    // stored in the same fields.
    std::shared_ptr<px::Sprite> bg = px::Sprite::create(backgroundFile(*this, ""));
    bg->setPosition(w / 2, 480);
    addChild(bg, kZSubBackground);
    subBg = bg;
    std::shared_ptr<px::Sprite> cover = px::Sprite::create(backgroundFile(*this, "_cover"));
    cover->setPosition(w / 2, 810);
    addChild(cover, kZSubCover);
    subCover = cover;
    std::shared_ptr<px::Sprite> frame = px::Sprite::createWithFrameName("gentei_frame.png");
    frame->setPosition(w / 2, 863);
    addChild(frame, kZSubLabel);
    topFrame = frame;

    showGentei();
    showGacha();
    // Stays off until gachaend_cback, so that no new draw can begin while the old backdrop is
    // still fading. It follows showGacha, as go_gacha_cback had removed both menus.
    setMenuEnabled(gachaButtonMenu.get(), false);
    setMenuEnabled(gachaZukanMenu.get(), false);
    for (px::Node* n : {static_cast<px::Node*>(watLabel.get()), static_cast<px::Node*>(thunderAnime.get()),
                        static_cast<px::Node*>(misecLabel.get()), static_cast<px::Node*>(hiyoSprite.get())}) {
        if (n) n->setVisible(true);
    }
    px::engine().audio().playMusic(kScreenMusic, true);
    _gamestatus = STATE_DRAW;
}

// Runs when the backdrop has faded out, and only then gives the draw screen's buttons back to the
// player.
void GameLayer::gachaend_cback() {
    remove(gachaBackdrop.get());
    setMenuEnabled(gachaButtonMenu.get(), true);
    setMenuEnabled(gachaZukanMenu.get(), true);
    setMenuEnabled(subBackMenu.get(), true);
}

}  // namespace purrlux
