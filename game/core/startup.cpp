// Start-up: the scene and layer factories, the layer initialisation, the
// loading sequence behind the logo and the first save of a fresh install.
#include <algorithm>
#include <iterator>
#include <new>

#include "game/core/screen_parts.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr const char* kLogoFile = "logo.png";
constexpr const char* kKonekoExport = "Anime/Koneko_CHR/Koneko_CHR.ExportJson";
constexpr const char* kKonekoSheet = "Anime/Koneko_CHR/Koneko_CHR0.plist";
constexpr const char* kKonekoTexture = "Anime/Koneko_CHR/Koneko_CHR0.png";

// Pictures of the title and the main screen that take longest to decode:
// decoded ahead, while the logo shows, so those screens only upload them.
constexpr const char* kTitlePictures[] = {"button.png", "Anime/Bigneko_CHR/Bigneko_CHR0.png"};
constexpr const char* kMainPictures[] = {"sub.png", "Anime/Light_CHR/Light_CHR0.png"};

// Loaded behind the logo once it is fully shown, one piece a frame while it
// fades out (whatever is left when the fade ends is loaded then).
constexpr const char* kLoadingSheets[] = {"sub.plist", "achive.plist", "item.plist", "zukan.plist"};
constexpr const char* kLoadingExports[] = {
    "Anime/Hontai_CHR/Hontai_CHR.ExportJson",   "Anime/Tere_CHR/Tere_CHR.ExportJson",
    "Anime/Achive_CHR/Achive_CHR.ExportJson",   "Anime/Light_CHR/Light_CHR.ExportJson",
    "Anime/Cursor_CHR/Cursor_CHR.ExportJson",   "Anime/Topflash_CHR/Topflash_CHR.ExportJson",
    "Anime/Thunder_CHR/Thunder_CHR.ExportJson", "Anime/Hiyo_CHR/Hiyo_CHR.ExportJson",
    "Anime/Kira0_CHR/Kira0_CHR.ExportJson",
};
constexpr const char* kLoadingEffects[] = {
    "sound/s_bell.wav", "sound/one29.wav", "sound/shop.mp3",   "sound/hiyo.wav",  "sound/nade.wav",
    "sound/pati.wav",   "sound/namaz.wav", "sound/socket.wav", "sound/denko.wav", "sound/kaminari.wav",
    "sound/raijin.wav", "sound/organ.wav", "sound/uchu.wav",   "sound/info.wav",
};

// Loads piece `index` of the loading: a sheet, an armature export, the draw
// music or an effect. False past the last piece.
bool loadOnePiece(px::Engine& engine, int index) {
    const int sheets = static_cast<int>(std::size(kLoadingSheets));
    const int exports = static_cast<int>(std::size(kLoadingExports));
    const int effects = static_cast<int>(std::size(kLoadingEffects));
    if (index < 0) return false;
    if (index < sheets) {
        engine.spriteFrames().addSpriteFramesWithFile(kLoadingSheets[index]);
        return true;
    }
    index -= sheets;
    if (index < exports) {
        engine.armatures().addArmatureFileInfo(kLoadingExports[index]);
        return true;
    }
    index -= exports;
    if (index == 0) {
        engine.audio().preloadMusic("sound/paya.mp3");
        return true;
    }
    index -= 1;
    if (index < effects) {
        engine.audio().preloadEffect(kLoadingEffects[index]);
        return true;
    }
    return false;
}

// The start-up volume sits just under the saved one; an audio device only
// takes 0..1.
float startupVolume(double soundVolume) {
    return static_cast<float>(std::clamp(soundVolume - 0.01, 0.0, 1.0));
}

}  // namespace

std::shared_ptr<px::Scene> GameLayer::createScene() {
    std::shared_ptr<px::Scene> scene = px::Scene::create();
    if (std::shared_ptr<GameLayer> layer = create()) scene->addChild(layer);
    return scene;
}

std::shared_ptr<GameLayer> GameLayer::create() {
    std::shared_ptr<GameLayer> layer;
    try {
        // Value-initialised: every field starts at zero, false or empty
        // before the constructor fills the catalogue.
        layer = std::make_shared<GameLayer>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!layer->init()) return nullptr;
    return layer;
}

bool GameLayer::init() {
    px::Engine& engine = px::engine();
    px::Director& director = engine.director();
    const px::Size visible = director.visibleSize();
    const px::Vec2 origin = director.visibleOrigin();
    visibleSize = visible;
    visibleOrigin = origin;
    // The layer's own space starts at the bottom-left of the visible area, so
    // every screen lays itself out from (0, 0) to visibleSize.
    setPosition(origin);

    touch_eventset();

    px::Platform& platform = engine.platform();
    const std::int64_t now = platform.now();
    platform.srand48(static_cast<long>(now));
    for (int i = 0; i < 5; ++i) platform.lrand48();

    const std::tm local = platform.localTime(now);
    todayDay = local.tm_mday;
    todayMonth = local.tm_mon + 1;

    shisetsuInit();
    dataload();
    gacha_init();

    engine.spriteFrames().addSpriteFramesWithFile("button.plist");
    engine.textures().prefetch(kLogoFile);
    for (const char* picture : kTitlePictures) engine.textures().prefetch(picture);
    // The main screen is laid out under the title, on the saved background.
    engine.textures().prefetch(backgroundFile(*this, ""));
    engine.fonts().prefetchBitmapFont(kBitmapFont);

    px::Audio& audio = engine.audio();
    audio.setMusicVolume(startupVolume(soundVolume));
    audio.preloadMusic("sound/hajimetenootsukai.mp3");
    audio.setEffectsVolume(startupVolume(soundVolume));
    audio.preloadEffect(kSoundOk);

    loadStep = 0;

    scheduleUpdate([this](float dt) { update(dt); });
    schedule([this](float dt) { autosave(dt); }, 1.0, "autosave");
    return true;
}

void GameLayer::update_logo() {
    px::Engine& engine = px::engine();
    if (loadStep == 0) {
        // Runs every frame of the fade-in; the logo is made only once.
        if (childByTag(kTagLogo)) return;
        std::shared_ptr<px::Sprite> logo = px::Sprite::create(kLogoFile);
        logo->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        logo->setOpacity(0);
        addChild(logo, kZLoading, kTagLogo);
        logo->runAction(px::sequence({px::fadeIn(kLogoFadeSeconds), px::callFunc([this] { logo_end(); })}));
    } else if (loadStep == 1) {
        for (const char* picture : kMainPictures) engine.textures().prefetch(picture);
        if (px::Node* logo = childByTag(kTagLogo)) {
            logo->runAction(
                px::sequence({px::fadeOut(kLogoFadeSeconds), px::callFunc([this] { logo_end(); })}));
        }
        loadPiece = 0;
        loadStep = 2;
    } else if (loadStep == 2) {
        // While the fade-out runs: one piece a frame keeps every frame short.
        if (loadOnePiece(engine, loadPiece)) ++loadPiece;
    }
}

void GameLayer::logo_end() {
    if (loadStep == 0) {
        loadStep = 1;
        return;
    }
    px::Engine& engine = px::engine();
    // A fade cut short by a long frame leaves pieces: they all load now.
    while (loadOnePiece(engine, loadPiece)) ++loadPiece;
    removeChildByTag(kTagLogo, true);
    engine.textures().remove(kLogoFile);
    if (!noSaveData) {
        showTitle();
        _gamestatus = STATE_TITLE;
        return;
    }
    engine.armatures().addArmatureFileInfo(kKonekoExport);
    _gamestatus = STATE_FIRST_SAVE;
    loadStep = 0;
}

void GameLayer::update_savemake() {
    px::Engine& engine = px::engine();
    if (loadStep == 0) {
        std::shared_ptr<px::Armature> koneko = px::Armature::create("Koneko_CHR");
        loadingAnime = koneko;
        koneko->setPosition(visibleSize.width / 2, 480);
        koneko->play("Rollw");
        addChild(koneko, kZLoading);
        if (!childByTag(kTagNowLoading)) {
            std::shared_ptr<px::Label> label = px::Label::createWithSystemFont(
                "Now Loading", kSystemFont, 22, px::Size{}, px::TextHAlign::Left, px::TextVAlign::Top);
            label->setPosition(visibleSize.width / 2, 380);
            addChild(label, kZBoardFront, kTagNowLoading);
        }
        loadStep = 1;
    } else if (loadStep == 1) {
        // One step of the full save per frame; the last call sets loadStep to 2.
        all_save();
    } else if (loadStep == 2) {
        removeChildByTag(kTagNowLoading, true);
        if (loadingAnime) loadingAnime->removeFromParent(true);
        engine.armatures().removeArmatureFileInfo(kKonekoExport);
        engine.spriteFrames().removeSpriteFramesFromFile(kKonekoSheet);
        engine.textures().remove(kKonekoTexture);
        showTitle();
        _gamestatus = STATE_TITLE;
        saveStep = 0;
        saveDatIndex = 0;
        loadStep = 3;
    }
}

}  // namespace purrlux
