#include "px/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace px {

namespace {

Engine* g_current = nullptr;
// Every engine alive, so one destroyed out of order never leaves a dangling
// "previous" behind for another to restore. Never destroyed: an engine held
// by a static (a benchmark's cached screens) is destroyed at exit, possibly
// after a registry destroyed with the other statics would be gone.
std::vector<Engine*>& liveEngines() {
    static auto* const engines = new std::vector<Engine*>();
    return *engines;
}

std::string defaultWritableDir() {
    std::error_code error;
    const auto cwd = std::filesystem::current_path(error);
    return error ? std::string("./") : cwd.string();
}

}  // namespace

Engine::Engine(EngineParts parts) {
    log_ = std::make_unique<Log>();
    files_ = std::make_unique<Files>();
    for (const std::string& dir : parts.assetPaths) files_->addSearchPath(dir);
    files_->setWritableDir(parts.writableDir.empty() ? defaultWritableDir() : parts.writableDir);
    platform_ = parts.platform ? std::move(parts.platform) : std::make_unique<SystemPlatform>();
    store_ = parts.store ? std::move(parts.store) : std::make_unique<MemoryStore>();
    audio_ = parts.audio ? std::move(parts.audio) : std::make_unique<RecordingAudio>();
    textures_ = std::make_unique<TextureCache>(*files_, *log_);
    frames_ = std::make_unique<SpriteFrameCache>(*textures_, *files_, *log_);
    fonts_ = std::make_unique<FontCache>(*files_, *textures_, *log_);
    armatures_ = std::make_unique<ArmatureDataManager>(*files_, *frames_, *log_);
    director_ = std::make_unique<Director>();

    previous_ = g_current;
    liveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // Nodes leaving the scene may reach for their engine: let them find this one.
    Engine* const restore = g_current == this ? previous_ : g_current;
    g_current = this;
    director_->runWithScene(nullptr);
    director_.reset();
    armatures_.reset();
    fonts_.reset();
    frames_.reset();
    textures_.reset();

    auto& live = liveEngines();
    std::erase(live, this);
    for (Engine* other : live)
        if (other->previous_ == this) other->previous_ = previous_;
    g_current = restore == this ? nullptr : restore;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr,
                     "px::Engine::current(): no engine exists. Create a px::Engine (it makes itself current) "
                     "before using nodes, caches or px::engine().\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

void Engine::makeCurrent() {
    g_current = this;
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
    store_ = store ? std::move(store) : std::make_unique<MemoryStore>();
}

}  // namespace px
