// The headless simulator target.
#include "app/script/headless.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/game_app.h"
#include "app/script/state_fields.h"

namespace purrlux::sim {

namespace {

namespace fs = std::filesystem;

// Runs the game without a window: it builds an engine on scripted parts, launches the app on it
// and steps it frame by frame. create makes a temporary directory, settles the paths and calls
// launch; restart tears down and launches again on the same paths, so the store file carries over.
// The engine owns the platform, and platform_ only borrows it, so the pointer is valid just as
// long as the engine. frame, background and foreground need a launch that succeeded.
bool makeTempDir(std::string& out, std::string& error) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary directory: " + ec.message();
        return false;
    }
    std::string pattern = (base / "purrlux-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "could not create a temporary directory under " + base.string();
        return false;
    }
    out = pattern;
    return true;
}

}  // namespace

std::string defaultAssetsDir(const std::string& executablePath) {
    // A non-empty variable wins and is returned as it stands, without a check that the directory
    // exists.
    if (const char* env = std::getenv("PURRLUX_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executablePath, ec);
    if (ec || exe.empty()) return "";
    // The executable lives in <build>/tools/sim/; the baked pack in <build>/assets.
    const fs::path pack = exe.parent_path() / ".." / ".." / "assets";
    // Resolving the path removes the ".." steps: /b/tools/sim/x gives /b/assets.
    if (fs::is_directory(pack, ec)) return fs::weakly_canonical(pack, ec).string();
    return "";
}

HeadlessTarget::HeadlessTarget(const HeadlessOptions& options) : options_(options) {}

// A factory, because a constructor could not return the error text. On a failed launch the
// half-built target is destroyed on return, and its destructor removes the temporary directory.
std::unique_ptr<HeadlessTarget> HeadlessTarget::create(const HeadlessOptions& options, std::string& error) {
    std::unique_ptr<HeadlessTarget> target(new HeadlessTarget(options));
    if (!makeTempDir(target->tempDir_, error)) return nullptr;
    target->storePath_ = options.storePath.empty() ? target->tempDir_ + "/save.sqlite" : options.storePath;
    target->writableDir_ = target->tempDir_ + "/files/";
    if (!target->launch(options.now, error)) return nullptr;
    return target;
}

std::unique_ptr<px::ScriptedPlatform> makeScriptedPlatform(std::int64_t now, const std::string& timeZone,
                                                           std::optional<long> seed) {
    auto platform = std::make_unique<px::ScriptedPlatform>(now, seed ? static_cast<std::uint64_t>(*seed) : 1);
    platform->setTimeZone(timeZone);
    if (seed) platform->setFixedSeed(*seed);
    return platform;
}

// The engine goes before the directory, so a store kept inside it is closed before its file is
// removed. The error_code overload keeps a failed removal from throwing out of the destructor.
HeadlessTarget::~HeadlessTarget() {
    shutDown();
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

std::unique_ptr<px::Engine> makeScriptEngine(const HeadlessOptions& options, std::int64_t now,
                                             const std::string& storePath, const std::string& writableDir,
                                             px::ScriptedPlatform*& platform, std::string& error) {
    px::EngineParts parts;
    auto scripted = makeScriptedPlatform(now, options.timeZone, options.seed);
    // Taken before the move below, after which scripted is empty. The caller gets a borrowed
    // pointer that dies with the engine, which is why the failure path sets it back to null.
    platform = scripted.get();
    parts.platform = std::move(scripted);
    parts.audio = std::make_unique<px::RecordingAudio>();
    if (!options.assetsDir.empty()) parts.assetPaths.push_back(options.assetsDir);
    parts.writableDir = writableDir;
    auto engine = std::make_unique<px::Engine>(std::move(parts));
    engine->log().setEchoToStderr(options.echoLog);
    auto store = px::SqliteStore::open(storePath, engine->log());
    if (!store) {
        error = "could not open the store " + storePath;
        platform = nullptr;
        return nullptr;
    }
    if (options.wrapStore) {
        engine->setStore(options.wrapStore(std::move(store)));
    } else {
        engine->setStore(std::move(store));
    }
    // The hook keeps a raw pointer; the engine stays at the same heap address when the unique_ptr
    // is returned.
    px::Engine* logged = engine.get();
    engine->setWebViewHook(
        [logged](const std::string& fullPath) { logged->log().info("webview", fullPath); });
    return engine;
}

bool HeadlessTarget::launch(std::int64_t now, std::string& error) {
    engine_ = makeScriptEngine(options_, now, storePath_, writableDir_, platform_, error);
    if (!engine_) return false;
    engine_->director().setFrameSize(
        px::Size{static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});

    setHost(&host_.registry());
    app_ = libraryMain();
    px::GLContextAttrs attrs;
    app_->initGLContextAttrs(attrs);
    const auto start = std::chrono::steady_clock::now();
    if (!app_->applicationDidFinishLaunching()) {
        error = "the game did not launch";
        return false;
    }
    // restart comes through here too; once start-up frames have been counted, the first launch's
    // timing is kept.
    if (startup_.frames() == 0) {
        startup_.setTrace(options_.frameTrace);
        startup_.launched(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The starting phase for the next call of frame, which reports the phase before and after each
    // step.
    lastPhase_ = currentPhase();
    return true;
}

void HeadlessTarget::shutDown() {
    // The scene and the store go with the engine; nothing is saved or
    // committed on the way, as when the process is killed.
    app_.reset();
    engine_.reset();
    platform_ = nullptr;
    // Cleared only if it is still ours, so a host set by someone else in the meantime stays.
    if (purrlux::host() == &host_.registry()) setHost(nullptr);
}

void HeadlessTarget::frame(double dt) {
    // Frames are timed until the main screen is up; later ones pay for no clock.
    if (startup_.reachedMain()) {
        engine_->director().frame(dt);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    engine_->director().frame(dt);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const FramePhase phase = currentPhase();
    startup_.frame(spent.count(), lastPhase_, phase);
    lastPhase_ = phase;
}

void HeadlessTarget::background() {
    app_->applicationDidEnterBackground();
}

void HeadlessTarget::foreground() {
    app_->applicationWillEnterForeground();
}

// The time must be read before shutDown, which destroys the platform holding the clock. Statics
// and the host session are reset between the two launches, when no app or engine of this target
// exists.
bool HeadlessTarget::restart(std::string& error) {
    // The wall clock goes on; everything inside the process starts over.
    const std::int64_t now = platform_->now();
    shutDown();
    resetStatics();
    host_.resetSession();
    return launch(now, error);
}

}  // namespace purrlux::sim
