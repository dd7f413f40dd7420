// The engine context: every service a game needs, owned in one place.
//
// A backend (headless, desktop, browser) builds an Engine from its parts and
// makes it current; engine code and the game reach the services through
// px::engine(). Tests build one Engine per test; nothing else is global.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "px/action.h"
#include "px/application.h"
#include "px/armature.h"
#include "px/audio.h"
#include "px/director.h"
#include "px/label.h"
#include "px/menu.h"
#include "px/node.h"
#include "px/particle.h"
#include "px/platform.h"
#include "px/render.h"
#include "px/sprite.h"
#include "px/store.h"
#include "px/texture.h"
#include "px/touch.h"
#include "px/types.h"
#include "px/widgets.h"

namespace px {

struct EngineParts {
    std::unique_ptr<Platform> platform;    // default: SystemPlatform
    std::unique_ptr<KeyValueStore> store;  // default: MemoryStore
    std::unique_ptr<Audio> audio;          // default: RecordingAudio
    std::vector<std::string> assetPaths;   // asset search directories
    std::string writableDir;               // default: the current directory
};

class Engine {
public:
    explicit Engine(EngineParts parts = {});
    ~Engine();  // tears the scene down first, then the caches
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made current last (construction makes it current; destruction
    // restores the previous one).
    static Engine& current();
    static Engine* currentOrNull();
    void makeCurrent();

    Director& director() { return *director_; }
    Platform& platform() { return *platform_; }
    KeyValueStore& store() { return *store_; }
    Audio& audio() { return *audio_; }
    Files& files() { return *files_; }
    Log& log() { return *log_; }
    TextureCache& textures() { return *textures_; }
    SpriteFrameCache& spriteFrames() { return *frames_; }
    FontCache& fonts() { return *fonts_; }
    ArmatureDataManager& armatures() { return *armatures_; }

    // Replace the store (the simulator's restart, the desktop's --store).
    void setStore(std::unique_ptr<KeyValueStore> store);

    // What a WebView does with loadFile (full path given). Default: nothing.
    void setWebViewHook(std::function<void(const std::string& fullPath)> hook) {
        webViewHook_ = std::move(hook);
    }
    const std::function<void(const std::string&)>& webViewHook() const { return webViewHook_; }

    // A safety copy of the save before the game wipes or replaces it (the
    // data reset calls backupSave("reset") first). The host decides where it
    // goes; without a hook (simulator, tests) nothing happens. True when a
    // copy was made.
    void setSaveBackupHook(std::function<bool(const std::string& reason)> hook) {
        saveBackupHook_ = std::move(hook);
    }
    bool backupSave(const std::string& reason) { return saveBackupHook_ && saveBackupHook_(reason); }

    // Render the running scene at the frame size with the software renderer.
    void renderScene(Image& out, Color4B clear = {0, 0, 0, 255});

private:
    std::unique_ptr<Log> log_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<ArmatureDataManager> armatures_;
    std::unique_ptr<Director> director_;
    std::function<void(const std::string&)> webViewHook_;
    std::function<bool(const std::string&)> saveBackupHook_;
    Engine* previous_ = nullptr;
};

inline Engine& engine() {
    return Engine::current();
}

}  // namespace px
