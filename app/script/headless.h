// The headless simulator target: the real game on px::Engine with a
// ScriptedPlatform, RecordingAudio and an SQLite store file, no window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/script/session.h"
#include "app/startup_frames.h"

namespace purrlux {
class GameApp;
}

namespace purrlux::sim {

// The clock and random sources a script runs on: the wall clock at `now`,
// local dates in `timeZone`, and with a seed both generators fixed by it.
std::unique_ptr<px::ScriptedPlatform> makeScriptedPlatform(std::int64_t now, const std::string& timeZone,
                                                           std::optional<long> seed);

struct HeadlessOptions {
    std::string storePath;          // "" = a fresh temporary store, removed at the end
    std::string assetsDir;          // "" = no assets: every picture is a placeholder
    std::int64_t now = 1767225600;  // wall clock at start (2026-01-01 00:00 UTC)
    std::string timeZone;           // "" = UTC
    std::optional<long> seed;       // seeds both random sources when set
    int screenWidth = 640;          // device pixels
    int screenHeight = 1136;
    bool echoLog = false;  // also print log lines to stderr as they happen
    // Given the store file at every launch (restarts too), hands back the
    // store the game gets: tools put a recording layer around it. Unset:
    // the file's store itself.
    std::function<std::unique_ptr<px::KeyValueStore>(std::unique_ptr<px::SqliteStore>)> wrapStore;
    std::FILE* frameTrace = nullptr;  // every start-up frame's time and phase, when set
};

// The engine of a scripted run, headless or in the window: the scripted
// platform (also handed back in `platform`), recorded sounds (so `dump` and
// `expect sounds[...]` work), the options' assets, the writable folder, the
// SQLite store at `storePath` and a web view that only logs. nullptr with
// `error` when the store cannot be opened.
std::unique_ptr<px::Engine> makeScriptEngine(const HeadlessOptions& options, std::int64_t now,
                                             const std::string& storePath, const std::string& writableDir,
                                             px::ScriptedPlatform*& platform, std::string& error);

class HeadlessTarget : public SimTarget {
public:
    // Builds the engine and launches the game. nullptr with a message on failure.
    static std::unique_ptr<HeadlessTarget> create(const HeadlessOptions& options, std::string& error);
    ~HeadlessTarget() override;

    px::Engine& engine() override { return *engine_; }
    px::ScriptedPlatform& platform() override { return *platform_; }
    SimHost& host() override { return host_; }
    void frame(double dt) override;
    void background() override;
    void foreground() override;
    bool restart(std::string& error) override;

    // Frame times from the first launch to the main screen (logic only: the
    // headless target draws nothing).
    const StartupFrames& startupFrames() const { return startup_; }

    const std::string& storePath() const { return storePath_; }
    const std::string& writableDir() const { return writableDir_; }

private:
    explicit HeadlessTarget(const HeadlessOptions& options);
    bool launch(std::int64_t now, std::string& error);
    void shutDown();

    HeadlessOptions options_;
    std::string tempDir_;  // made by us, removed at the end
    std::string storePath_;
    std::string writableDir_;
    SimHost host_;
    std::unique_ptr<px::Engine> engine_;
    px::ScriptedPlatform* platform_ = nullptr;
    std::unique_ptr<GameApp> app_;
    StartupFrames startup_;
    FramePhase lastPhase_;
};

// The asset pack to use when none is given: $PURRLUX_ASSETS, else the pack
// baked into the build tree next to the executable (<build>/assets), else "".
std::string defaultAssetsDir(const std::string& executablePath);

}  // namespace purrlux::sim
