// purrlux: the desktop game. An SDL2 window with the OpenGL renderer,
// SDL_mixer audio, the save in $XDG_DATA_HOME/purrlux/save.db and the
// desktop host (in-game video overlay, sharing through the browser).
//
// With --script the simulator's commands drive the game in the real window
// instead of the player (end-to-end tests under Xvfb).
#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/desktop_save.h"
#include "app/game_app.h"
#include "app/save_backups.h"
#include "app/save_lock.h"
#include "app/save_transfer.h"
#include "app/script/headless.h"
#include "app/script/script.h"
#include "app/script/session.h"
#include "app/script/state_fields.h"
#include "app/startup_frames.h"
#include "game/data/game_layer.h"
#include "platform/desktop_host.h"
#include "purrlux/command_line.h"
#include "px/engine.h"
#include "px/sqlite_backup.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_loop.h"
#include "sdl/sdl_window.h"

#ifndef PURRLUX_INSTALLED_PACK
// Runs the game on the desktop. runGame turns the command line into Settings and picks a save
// maintenance job, the player's session or a script. runInteractive locks the save, builds the
// engine, opens the store and runs the loop, whose after-frame callback passes notices on, asks
// for backups and ends a run of limited length. runScript checks the script, then drives a
// DesktopTarget, which can replace the engine and the game while the window stays. Both feed a
// StartupWatch for the figures at exit. Restore and import take the same lock as the player's
// session, so they cannot change a save that is being played.
#define PURRLUX_INSTALLED_PACK "../share/purrlux"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Also the status when the script file cannot be opened.
constexpr int kExitUsage = 2;
constexpr int kExitSaveBusy = 3;  // another process plays this save

// The optional fields keep "not given" apart from a given value, so the code that uses them can
// pick the default for its kind of run.
struct Settings {
    std::string storePath;
    std::string assetsDir;
    // Window size in screen points: portrait 450 x 800 for the player; a
    // script gets the simulator's 640 x 1136 so its coordinates mean the same.
    std::optional<int> width;
    std::optional<int> height;
    bool video = true;
    bool openUrls = true;
    // Negative means no limit. Zero is a real value: the game launches and goes to the background
    // without a turn of the loop.
    long long frames = -1;
    std::string screenshotPath;
    bool stats = false;
    std::string frameTracePath;
    std::optional<bool> echoLog;  // default: on for the player, off for scripts
    // Scripted runs.
    std::string scriptPath;
    bool desktopHostInScript = false;
    std::int64_t now = 1767225600;
    std::string timeZone;
    std::optional<long> seed;
    bool referenceShots = false;
    // Save maintenance, with the game closed.
    bool listBackups = false;
    // 0 means the option was not given; the command line takes positive numbers only, so the two
    // cannot be confused.
    int restoreBackup = 0;  // 1 = the newest, as --list-backups numbers them
    std::string exportPath;
    std::string importPath;
};

// Unset, empty and exactly "0" are off. Any other text is on, so "false" turns the flag on as
// well.
bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string(v) != "0";
}

// Splits at the first x and wants a whole number from 64 to 8192 on both sides: "450x800" gives
// 450 and 800, while "32x800" is refused because 32 is too small. On failure width and height keep
// their old values.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !purrlux::sim::parseInt(text.substr(0, x), w) ||
        !purrlux::sim::parseInt(text.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return false;
    }
    // The range check above makes the narrowing to int lossless.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Fills the settings from the command line; nullopt to go on, else the
// exit status (0 after --help or --version).
std::optional<int> parseArguments(int argc, char** argv, Settings& s) {
    CLI::App app{"Purrlux: cats that make electricity, an idle game in Japanese.", "purrlux"};
    purrlux::cli::addVersionFlag(app);
    std::string size;
    // Locals rather than settings, because the final values also depend on the environment or on
    // one another and are worked out after parsing.
    bool noVideo = false, noOpen = false, verbose = false, quiet = false;
    app.add_option("--store", s.storePath, "the save file (default $XDG_DATA_HOME/purrlux/save.db)")
        ->type_name("PATH");
    app.add_option("--assets", s.assetsDir,
                   "the asset pack (default $PURRLUX_ASSETS, <exe dir>/../assets or the installed pack)")
        ->type_name("DIR");
    app.add_option("--size,--screen", size,
                   "window size in screen points (default 450x800; 640x1136 with --script)")
        ->type_name("WxH");
    app.add_flag("--no-video", noVideo, "no rewarded videos (also PURRLUX_NO_VIDEO=1)");
    app.add_flag("--no-open", noOpen, "never open a browser (also PURRLUX_NO_OPEN=1)");
    app.add_option("--frames", s.frames, "quit after N frames (through the background save)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    // The option object is kept to ask later whether it was given at all.
    CLI::Option* screenshot =
        app.add_option("--screenshot", s.screenshotPath, "with --frames: save the last frame as PNG")
            ->type_name("FILE");
    app.add_flag("--stats", s.stats, "print frame, draw-call, start-up and memory figures at exit");
    app.add_option("--frame-trace", s.frameTracePath,
                   "write every frame's time and phase from launch to the main screen to FILE")
        ->type_name("FILE");
    CLI::Option* verboseFlag =
        app.add_flag("--verbose", verbose, "print log lines as they happen (default: on, off for scripts)");
    app.add_flag("--quiet", quiet, "do not print log lines")->excludes(verboseFlag);

    CLI::App* saves = app.add_option_group("Save maintenance", "with the game closed; then exit");
    saves->add_flag("--list-backups", s.listBackups, "list the save's backups, newest first, numbered");
    saves
        ->add_option("--restore-backup", s.restoreBackup,
                     "put backup N of --list-backups in place of the save (the save is backed up first)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    saves->add_option("--export-save", s.exportPath, "write the whole save as readable JSON (- for stdout)")
        ->type_name("FILE");
    saves
        ->add_option("--import-save", s.importPath,
                     "check FILE completely, back the save up, then replace it with FILE in one transaction")
        ->type_name("FILE");

    CLI::App* scripted =
        app.add_option_group("Scripted runs", "the simulator's commands, see docs/simulator.md");
    scripted->add_option("--script", s.scriptPath, "run the script in the window instead of the player")
        ->type_name("FILE|-");
    std::string host = "sim";
    scripted
        ->add_option("--host", host, "who answers the host calls (default sim: the script's `host` command)")
        ->check(CLI::IsMember({"sim", "desktop"}));
    scripted->add_option("--now", s.now, "the scripted clock, seconds since 1970")->type_name("EPOCH");
    scripted->add_option("--tz", s.timeZone, "the scripted time zone")->type_name("ZONE");
    // Parsed into a plain local; only a seed that was really given is copied to the settings, so
    // --seed 0 differs from no seed.
    long seed = 0;
    CLI::Option* seedOption =
        scripted->add_option("--seed", seed, "seed both random sources")->type_name("N");
    scripted->add_flag("--reference-screenshots", s.referenceShots,
                       "also write each screenshot as the software renderer draws it (NAME-software.png)");

    // The bound variables hold their values only after this call, so every check on combinations
    // has to come below it.
    if (const std::optional<int> done = purrlux::cli::parse(app, argc, argv, kExitUsage)) return done;
    // Counts how many of the four jobs were asked for. --list-backups together with --export-save
    // gives 2 and is refused; runGame would otherwise run the first and silently drop the other.
    const int maintenance = (s.listBackups ? 1 : 0) + (s.restoreBackup > 0 ? 1 : 0) +
                            (s.exportPath.empty() ? 0 : 1) + (s.importPath.empty() ? 0 : 1);
    if (maintenance > 1)
        return purrlux::cli::usageError(app, "give one of the save maintenance options at a time",
                                        kExitUsage);
    // Either the flag or the variable is enough to switch videos off, and neither can switch them
    // back on against the other. The next line does the same for the browser.
    s.video = !noVideo && !envFlag("PURRLUX_NO_VIDEO");
    s.openUrls = !noOpen && !envFlag("PURRLUX_NO_OPEN");
    // The two flags exclude each other, so --verbose stores true and --quiet stores false. With
    // neither, the field stays empty and each kind of run uses its own default.
    if (verbose || quiet) s.echoLog = verbose;
    s.desktopHostInScript = host == "desktop";
    if (*seedOption) s.seed = seed;
    if (!size.empty()) {
        int w = 0, h = 0;
        if (!parseSize(size, w, h))
            return purrlux::cli::usageError(app, "--size needs WIDTHxHEIGHT, e.g. 450x800", kExitUsage);
        s.width = w;
        s.height = h;
    }
    // The picture is written when the frame limit is reached, so without a limit there would be no
    // moment to take it.
    if (*screenshot && s.frames < 0)
        return purrlux::cli::usageError(app, "--screenshot needs --frames", kExitUsage);
    return std::nullopt;
}

// On Linux this link names the running binary, so the answer does not depend on the working
// directory. An empty string means the link could not be read.
std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// $PURRLUX_ASSETS, else the pack built beside the executable (the build
// tree), else the installed pack (share/purrlux beside bin/).
std::string defaultAssets() {
    // A non-empty variable is taken as it stands, without looking for logo.png as is done for the
    // folders below.
    if (const char* env = std::getenv("PURRLUX_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exeDir = executableDir();
    // The build tree comes first. The installed path is usually relative to the executable's
    // folder, but an absolute one works too, since joining an absolute path replaces the left
    // side.
    for (const fs::path& pack : {exeDir / ".." / "assets", exeDir / PURRLUX_INSTALLED_PACK}) {
        // logo.png stands for the whole pack. The path is then tidied, so /opt/game/bin/../assets
        // becomes /opt/game/assets.
        if (fs::is_regular_file(pack / "logo.png", ec)) return fs::weakly_canonical(pack, ec).string();
    }
    return "";
}

// Returns the folder with a closing slash, so that callers can append a file name: "/data" becomes
// "/data/". An empty string stays empty, and "/data/" is not given a second slash.
std::string ensureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

// Reads the second figure of statm, the resident pages, and scales it by the page size: 1000 pages
// of 4096 bytes give 1000 * 4 = 4000 KB. Returns 0 when the file cannot be read.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool openInBrowser(const std::string& url) {
    // SDL returns 0 for success, hence the comparison.
    return SDL_OpenURL(url.c_str()) == 0;
}

void designRule(px::Director& director, px::Size pixels) {
    // Only once the game has set its design resolution (at launch).
    if (director.designSize().width <= 0) return;
    // The fixed side is chosen anew for each window shape. At 450 x 800 the ratios are 450/640 =
    // 0.703 and 800/1136 = 0.704, so the height is fixed; at 1000 x 800 the first is 1.56 and the
    // width is fixed.
    director.setDesignResolution({purrlux::kDesignWidth, purrlux::kDesignHeight},
                                 purrlux::launchPolicy(pixels));
}

// A size from the command line wins in both kinds of run. The attributes must already hold the
// game's wishes, since the window is created from the result.
px::sdl::WindowOptions windowOptions(const Settings& s, const px::GLContextAttrs& attrs) {
    px::sdl::WindowOptions options;
    const bool scripted = !s.scriptPath.empty();
    options.width = s.width.value_or(scripted ? 640 : 450);
    options.height = s.height.value_or(scripted ? 1136 : 800);
    options.attrs = attrs;
    // A script runs as fast as the machine allows; the player gets vsync.
    options.vsync = s.scriptPath.empty();
    return options;
}

// Figures for --stats, measured while the game runs.
struct StartupWatch {
    // Taken when the watch is constructed, and the time to the title counts from here; that is why
    // runInteractive creates its watch before anything else.
    Clock::time_point processStart = Clock::now();
    purrlux::StartupFrames startup;
    // The phase as the previous frame left it. It is handed over together with the new one, so a
    // frame that crosses from one phase to another is reported with both.
    purrlux::FramePhase lastPhase;
    // Owned by the watch and closed in its destructor; the startup figures only borrow it.
    std::FILE* trace = nullptr;

    StartupWatch() = default;
    // A copy would close the same trace file a second time.
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;
    ~StartupWatch() {
        if (trace) std::fclose(trace);
    }

    // False when the trace file cannot be written.
    bool traceTo(const std::string& path) {
        // No path means no trace was wanted, which counts as success.
        if (path.empty()) return true;
        trace = std::fopen(path.c_str(), "w");
        startup.setTrace(trace);
        return trace != nullptr;
    }

    // Times the game's launch (scene, layer, the save's load).
    bool launch(purrlux::GameApp& app) {
        const Clock::time_point start = Clock::now();
        const bool ok = app.applicationDidFinishLaunching();
        // A scripted restart launches the game again on the same watch. Once frames have been
        // counted, such a later launch must not pass for the start-up.
        if (startup.frames() == 0)
            startup.launched(std::chrono::duration<double>(Clock::now() - start).count());
        // The first frame is measured against the phase the launch ended in.
        lastPhase = purrlux::currentPhase();
        return ok;
    }
    // Seconds from processStart to the end of the first frame on the title; empty until the title
    // is reached.
    std::optional<double> titleAfter;
    std::uint32_t titleDrawCalls = 0;
    std::uint32_t mainDrawCalls = 0;
    std::uint64_t mainFrames = 0;
    double mainCpuSeconds = 0;
    double mainWorstCpuSeconds = 0;

    void afterFrame(const px::sdl::Loop& loop) {
        const px::sdl::LoopStats& st = loop.stats();
        const purrlux::FramePhase phase = purrlux::currentPhase();
        // The frame's cost is its CPU time plus the swap, so 3 ms and 2 ms count as 5 ms. The swap
        // is also passed by itself, to tell waiting for the display from work.
        startup.frame(st.lastCpuSeconds + st.lastSwapSeconds, lastPhase, phase, st.lastSwapSeconds);
        lastPhase = phase;
        // The status is read after the frame, so the frame that enters the main screen already
        // counts towards it.
        if (purrlux::GameLayer::_gamestatus == purrlux::STATE_MAIN) {
            ++mainFrames;
            mainCpuSeconds += st.lastCpuSeconds;
            mainWorstCpuSeconds = std::max(mainWorstCpuSeconds, st.lastCpuSeconds);
            mainDrawCalls = st.lastDrawCalls;
        }
        if (purrlux::GameLayer::_gamestatus != purrlux::STATE_TITLE) return;
        // Only the first title frame sets the time; later ones just refresh the draw calls.
        if (!titleAfter) titleAfter = std::chrono::duration<double>(Clock::now() - processStart).count();
        titleDrawCalls = st.lastDrawCalls;
    }

    void print(const px::sdl::Loop& loop, px::sdl::Window& window) const {
        const px::sdl::LoopStats& st = loop.stats();
        // All figures go to stderr, which leaves stdout to a script's own output.
        std::fprintf(stderr, "stats: context %s; vsync %s\n", window.description().c_str(),
                     loop.vsyncWorking() ? "on" : "off");
        std::fprintf(
            stderr,
            "stats: %llu frames; CPU per frame (update + draw list + render submit) %.3f ms average, "
            "%.3f ms worst\n",
            static_cast<unsigned long long>(st.frames), st.averageCpuMs(), st.worstCpuSeconds * 1000.0);
        // Without this guard the average would divide by zero in a run that ended before the main
        // screen.
        if (mainFrames > 0) {
            std::fprintf(stderr,
                         "stats: main screen: %llu frames, %.3f ms average, %.3f ms worst, %u draw calls\n",
                         static_cast<unsigned long long>(mainFrames),
                         mainCpuSeconds * 1000.0 / static_cast<double>(mainFrames),
                         mainWorstCpuSeconds * 1000.0, mainDrawCalls);
        }
        const std::string title =
            titleAfter ? std::to_string(*titleAfter) + " s" : std::string("not reached");
        std::fprintf(stderr, "stats: title: %u draw calls; start-up to the title %s\n", titleDrawCalls,
                     title.c_str());
        std::fprintf(stderr, "stats: launch to the main screen (frame + swap): %s\n",
                     startup.summary().c_str());
        std::fprintf(stderr, "stats: last frame %u draw calls, %u quads; resident memory %.1f MB\n",
                     st.lastDrawCalls, st.lastQuads, static_cast<double>(residentKilobytes()) / 1024.0);
    }
};

// ---- the player's game ----------------------------------------------------------

std::string savePathOf(const Settings& s) {
    // A path given with --store is used as it is, and no folder is created for it. The default
    // path creates its folder on the way.
    return s.storePath.empty() ? ensureDir(purrlux::userDataDir()) + "save.db" : s.storePath;
}

// Takes the save's lock or says why not. False: the process must not touch the save.
bool lockSave(const std::string& storePath, purrlux::SaveLock& lock, px::Log* log) {
    std::string problem;
    // Only Busy stops the caller. A lock that cannot be had at all still returns true, so callers
    // that care have to ask lock.held().
    switch (lock.acquire(storePath, problem)) {
        case purrlux::SaveLock::Result::Held:
            return true;
        case purrlux::SaveLock::Result::Busy:
            std::cerr << "purrlux: " << problem
                      << ".\nClose that game first, or play another save with --store.\n";
            return false;
        case purrlux::SaveLock::Result::Unavailable:
            // Nothing can be written there either; the store says so.
            if (log) log->warn("save", problem);
            return true;
    }
    return true;
}

// Takes no lock, so another process holding the save does not stop the listing. Having no backups
// is an answer, not an error, and returns 0.
int listBackups(const Settings& s) {
    const std::string storePath = savePathOf(s);
    const std::vector<purrlux::BackupFile> all = purrlux::SaveBackups(storePath).list();
    if (all.empty()) {
        std::cout << "no backups of " << storePath << "\n";
        return 0;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Printed from 1, the same numbers --restore-backup takes: the entry at index 0 is backup
        // 1.
        std::printf("%2zu  %s  %8ju bytes  %s\n", i + 1, purrlux::readableStamp(all[i].stamp).c_str(),
                    all[i].bytes, all[i].path.c_str());
    }
    return 0;
}

int restoreBackup(const Settings& s) {
    const std::string storePath = savePathOf(s);
    purrlux::SaveLock lock;
    // The lock is held until the function returns, so no game can open the save between the backup
    // and the replacement.
    if (!lockSave(storePath, lock, nullptr)) return kExitSaveBusy;
    purrlux::SaveBackups backups(storePath);
    const std::vector<purrlux::BackupFile> all = backups.list();
    // The command line has already ruled out numbers below 1. With three backups, 3 passes and
    // picks index 2, while 4 is refused here.
    if (s.restoreBackup > static_cast<int>(all.size())) {
        std::cerr << "purrlux: there is no backup " << s.restoreBackup << " (" << all.size()
                  << " backups; see --list-backups)\n";
        return 1;
    }
    const purrlux::BackupFile& chosen = all[static_cast<std::size_t>(s.restoreBackup - 1)];
    // Restored from a private copy: the backup taken next may prune the chosen one.
    purrlux::BackupFile source = chosen;
    // Only the path changes; the other fields still describe the chosen backup.
    source.path = storePath + ".restore-source";
    std::string error;
    if (!px::backupDatabase(chosen.path, source.path, error)) {
        std::cerr << "purrlux: cannot read " << chosen.path << ": " << error << "\n";
        return 1;
    }
    // takeBackup works on an engine's store and log, so a bare engine is built for it, without
    // window or game.
    px::Engine engine;
    engine.log().setEchoToStderr(!s.echoLog.has_value() || *s.echoLog);
    {
        // The save being replaced stays one step away.
        engine.setStore(px::SqliteStore::open(storePath, engine.log()));
        // An incomplete current save yields no backup, and the restore goes ahead all the same.
        purrlux::takeBackup(engine, storePath, "before a restore");
        // Putting a memory store in its place lets go of the SQLite store, so the save is no
        // longer open here when restore replaces the file.
        engine.setStore(std::make_unique<px::MemoryStore>());
    }
    const bool restored = backups.restore(source, engine.log(), error);
    std::error_code ec;
    // The private copy goes whether or not the restore worked. A failed removal lands in ec and
    // does not change the result.
    fs::remove(source.path, ec);
    if (!restored) {
        std::cerr << "purrlux: cannot restore " << chosen.path << ": " << error << "\n";
        return 1;
    }
    // The chosen entry lives in the list read at the beginning, so its stamp is still there even
    // if its file has been pruned since.
    std::cout << "restored the backup of " << purrlux::readableStamp(chosen.stamp) << " to " << storePath
              << "\n";
    return 0;
}

// Writes `text` to `path` whole or not at all ("-": standard output).
bool writeWhole(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") {
        std::cout << text << std::flush;
        return true;
    }
    // The text goes to a neighbour first and is then renamed: "save.json" is written as
    // "save.json.part". An existing file keeps its old content until the new one is complete, and
    // the same folder keeps the rename within one file system.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because buffered text may reach the disk only now and a full
        // disk would show up only here.
        out.close();
        if (!out) {
            error = "cannot write " + part;
            std::remove(part.c_str());
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = "cannot move " + part + " to " + path;
        std::remove(part.c_str());
        return false;
    }
    return true;
}

int exportSave(const Settings& s) {
    const std::string storePath = savePathOf(s);
    std::error_code ec;
    // Checked first, so a wrong path gets a clear message before any temporary folder is made.
    if (!fs::exists(storePath, ec)) {
        std::cerr << "purrlux: there is no save at " << storePath << "\n";
        return 1;
    }
    // A snapshot, so a running game may keep playing and a damaged file is
    // never moved by an export.
    std::string folder = (fs::temp_directory_path(ec) / "purrlux-export-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string itself, so folder is usable as a
    // path afterwards.
    if (ec || !mkdtemp(folder.data())) {
        std::cerr << "purrlux: cannot make a temporary folder\n";
        return 1;
    }
    const std::string snapshot = folder + "/save.db";
    std::string error, text;
    bool ok = px::backupDatabase(storePath, snapshot, error);
    if (ok) {
        px::Log log;
        // Silent, because the one message at the end tells of any failure.
        log.setEchoToStderr(false);
        const std::unique_ptr<px::SqliteStore> store = px::SqliteStore::open(snapshot, log);
        // The store sets a damaged file aside and opens an empty one. Without this check such a
        // snapshot would be exported as a valid but empty save.
        ok = store->setAsidePath().empty() && store->savingWorks();
        if (!ok) error = "the save is damaged";
        // Also runs for a damaged snapshot, but the text is then dropped: with ok false,
        // writeWhole below is not called.
        text = purrlux::saveToJson(store->all());
    }
    // The store was closed with the block above, so nothing in the folder is still open.
    fs::remove_all(folder, ec);
    if (!ok || !writeWhole(s.exportPath, text, error)) {
        std::cerr << "purrlux: cannot export " << storePath << ": " << error << "\n";
        return 1;
    }
    // With - the JSON itself is the answer, and no confirmation is added.
    if (s.exportPath != "-") std::cerr << "purrlux: wrote " << storePath << " to " << s.exportPath << "\n";
    return 0;
}

int importSave(const Settings& s) {
    const std::string storePath = savePathOf(s);
    std::error_code ec;
    // Asked before reading, so that a file over the limit is not loaded into memory.
    const std::uintmax_t size = fs::file_size(s.importPath, ec);
    if (ec) {
        std::cerr << "purrlux: cannot read " << s.importPath << ": " << ec.message() << "\n";
        return 1;
    }
    std::string text;
    if (size <= purrlux::kMaxSaveFileBytes) {
        std::ifstream in(s.importPath, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        text.assign(purrlux::kMaxSaveFileBytes + 1, ' ');  // refused below, never read
    }
    std::map<std::string, px::StoreValue> values;
    std::string error;
    // The whole file is checked before the lock is taken and the save is opened, so a bad file
    // cannot touch the save.
    if (!purrlux::saveFromJson(text, values, error)) {
        std::cerr << "purrlux: " << s.importPath << ": " << error << "\nThe save was not changed.\n";
        return 1;
    }
    purrlux::SaveLock lock;
    if (!lockSave(storePath, lock, nullptr)) return kExitSaveBusy;
    px::Engine engine;
    engine.log().setEchoToStderr(!s.echoLog.has_value() || *s.echoLog);
    engine.setStore(px::SqliteStore::open(storePath, engine.log()));
    // The cast holds because the line above has just installed this very type.
    auto& store = static_cast<px::SqliteStore&>(engine.store());
    if (!store.savingWorks()) {
        std::cerr << "purrlux: cannot write " << storePath << ": " << store.savingProblem() << "\n";
        return 1;
    }
    // A complete save must be backed up or the import stops. An incomplete one is not worth a
    // copy, so the test ends at its first half and the import goes on.
    if (purrlux::holdsCompleteSave(store) && !purrlux::takeBackup(engine, storePath, "before an import")) {
        std::cerr << "purrlux: no backup of the current save could be made; nothing was imported\n";
        return 1;
    }
    // One commit: the old keys go and the file's arrive together, or neither.
    purrlux::replaceValues(store, values);
    // Success is reported only after this flush, since the replaced values count as saved only
    // once it has worked.
    if (!store.flush()) {
        std::cerr << "purrlux: writing " << storePath << " failed: " << store.savingProblem()
                  << "; the save is as it was\n";
        return 1;
    }
    std::cerr << "purrlux: imported " << s.importPath << " into " << storePath << "\n";
    return 0;
}

int runInteractive(const Settings& s) {
    StartupWatch watch;
    const std::string dataDir = ensureDir(purrlux::userDataDir());
    const std::string storePath = savePathOf(s);
    // Before anything else: a second copy on this save must not even start.
    purrlux::SaveLock lock;
    // There is no engine yet and so no log to pass; a busy save is reported on stderr. The lock is
    // declared before the engine, so it is released only after the engine and its store are gone.
    if (!lockSave(storePath, lock, nullptr)) return kExitSaveBusy;

    px::EngineParts parts;
    parts.platform = std::make_unique<px::SystemPlatform>();
    std::string noAudio;
    // The reason for missing audio is kept in a string until the engine, and with it the log,
    // exists.
    parts.audio = px::sdl::openAudio(noAudio);
    const std::string assets = s.assetsDir.empty() ? defaultAssets() : s.assetsDir;
    if (!assets.empty()) parts.assetPaths.push_back(assets);
    parts.writableDir = dataDir;
    px::Engine engine(std::move(parts));
    // Pictures a screen is about to show decode on a worker, not in its first frame.
    engine.textures().setPrefetchMode(px::PrefetchMode::Worker);
    engine.log().setEchoToStderr(s.echoLog.value_or(true));
    if (!noAudio.empty()) engine.log().warn("audio", "no audio device, playing silently: " + noAudio);
    if (assets.empty()) engine.log().warn("main", "no asset pack found: every picture is a placeholder");
    // The first attempt had no log, so a lock that could not be had went unmentioned. Asking again
    // gets the reason into the log.
    if (!lock.held()) lockSave(storePath, lock, &engine.log());

    std::vector<std::string> notices;
    std::unique_ptr<px::SqliteStore> store = purrlux::openSave(storePath, engine.log(), notices);
    // Moving the unique_ptr into the engine below changes the owner but not the object, so this
    // pointer stays good while the engine keeps the store.
    px::SqliteStore* save = store.get();
    bool toldCannotSave = false;
    const auto tellCannotSave = [&] {
        // Saving may fail, recover and fail again; the player is told once per run.
        if (toldCannotSave) return;
        toldCannotSave = true;
        std::cerr << "purrlux: progress cannot be saved in " << storePath << " (" << save->savingProblem()
                  << "); the game plays on and keeps trying\n";
        notices.push_back(purrlux::cannotSaveNotice(storePath));
    };
    // The listener is attached only after opening, so a store that could not save from the outset
    // has to be asked directly.
    if (!save->savingWorks()) tellCannotSave();
    save->setSavingListener([&](bool working, const std::string&) {
        if (!working) tellCannotSave();
    });
    engine.setStore(std::move(store));
    // Needs the store in the engine, and comes before the game is launched, so the copy holds the
    // save as the last session left it.
    purrlux::takeBackup(engine, storePath, "start");
    purrlux::installSaveBackupHook(engine, storePath);

    // The host's hook is made before the loop exists. The pointer is null until then, and again at
    // the end, and the hook does nothing while it is null.
    px::sdl::Loop* loopRef = nullptr;
    purrlux::DesktopHostOptions hostOptions;
    hostOptions.videoAvailable = s.video;
    const std::string pictures = purrlux::userPicturesDir();
    // dataDir already ends in a slash and the pictures folder gets one here, so "/pics" gives
    // "/pics/Purrlux".
    hostOptions.picturesDir = (pictures.empty() ? dataDir : pictures + "/") + "Purrlux";
    purrlux::DesktopHostHooks hooks;
    if (s.openUrls) hooks.openUrl = openInBrowser;
    hooks.cycleForeground = [&loopRef] {
        if (loopRef) loopRef->requestForegroundCycle();
    };
    purrlux::DesktopHost host(hostOptions, hooks);
    // The host is a local object, so every way out below this line has to set the host back to
    // null.
    purrlux::setHost(&host.registry());
    const auto passNotices = [&] {
        for (const std::string& notice : notices) host.notify(notice);
        notices.clear();
    };
    // Hands over what opening the save had to say. Notices that arrive later are passed on by the
    // after-frame callback.
    passNotices();
    engine.setWebViewHook([&engine, open = s.openUrls](const std::string& fullPath) {
        // Made absolute, because a file address cannot carry a path relative to the working
        // directory.
        const std::string url = purrlux::fileUrl(fs::absolute(fullPath).string());
        // When opening is switched off or fails, the address goes to the log, so the page can
        // still be found.
        if (!open || !openInBrowser(url)) {
            engine.log().info("webview", "page at " + url);
            return;
        }
        engine.log().info("webview", "opened " + url);
    });

    std::unique_ptr<purrlux::GameApp> app = purrlux::libraryMain();
    px::GLContextAttrs attrs;
    // The context is created together with the window, so the game must name its attributes first.
    app->initGLContextAttrs(attrs);
    std::string error;
    auto window = px::sdl::Window::create(windowOptions(s, attrs), error);
    if (!window) {
        purrlux::setHost(nullptr);
        std::cerr << "purrlux: " << error << "\n";
        return 1;
    }
    engine.log().info("main", "GL context: " + window->description());

    px::sdl::Loop loop(*window, engine, *app);
    loopRef = &loop;
    loop.setResizeRule([&engine](px::Size pixels) { designRule(engine.director(), pixels); });
    // Comes before the launch, because the game reads the visible size there to choose which side
    // of its design stays fixed.
    loop.applyFrameSize();
    // The player's game goes on without a trace; a scripted run stops at the same failure.
    if (!watch.traceTo(s.frameTracePath)) engine.log().warn("main", "cannot write " + s.frameTracePath);
    watch.launch(*app);
    double lastBackupPlay = 0;
    purrlux::BackgroundBackups hourly(storePath);
    loop.setAfterFrame([&](px::sdl::Loop& l) {
        watch.afterFrame(l);
        if (!notices.empty()) passNotices();
        host.showNotices();
        if (l.stats().playSeconds - lastBackupPlay >= purrlux::kBackupPlaySeconds) {
            // Moves on even when the request is refused, so the next try comes after another full
            // interval of play and not on the next frame.
            lastBackupPlay = l.stats().playSeconds;
            hourly.request(engine, "an hour of play");
        }
        hourly.passLog(engine.log());
        // With no limit the callback always ends here. With --frames 3 it ends here while the
        // count is below 3, and the steps below finish the run.
        if (s.frames < 0 || static_cast<long long>(l.stats().frames) < s.frames) return;
        if (!s.screenshotPath.empty()) {
            px::Image shot;
            // Read back before the game is sent to the background, so the picture shows the last
            // frame as it was played.
            l.window().renderer().readPixels(static_cast<int>(engine.director().frameSize().width),
                                             static_cast<int>(engine.director().frameSize().height), shot);
            if (!px::writePng(s.screenshotPath, shot))
                engine.log().warn("main", "cannot write " + s.screenshotPath);
        }
        // Leaving goes through the background, which makes the game save if it is in play;
        // stopping the loop alone would skip that.
        l.enterBackground();
        l.stop();
    });
    // The callback that enforces the limit runs only after a frame, so a limit of zero has to be
    // handled without the loop.
    if (s.frames == 0) {
        loop.enterBackground();
    } else {
        loop.run();
    }
    // The destructor would finish a pending copy too, but its log line would be lost. Waiting here
    // lets the next line write it.
    hourly.waitIdle();
    hourly.passLog(engine.log());
    if (s.stats) watch.print(loop, *window);
    loopRef = nullptr;
    purrlux::setHost(nullptr);
    // Left to scope, the game object would outlive the loop and the window, which are declared
    // after it. It goes here, while the window and the engine still exist.
    app.reset();
    return 0;
}

// ---- scripted runs --------------------------------------------------------------

class DesktopTarget : public purrlux::sim::SimTarget {
public:
    // A constructor could not return the error text, so the steps that may fail run here. When one
    // does, the destructor clears up a half-built target; the members not made yet are null or
    // empty.
    static std::unique_ptr<DesktopTarget> create(const Settings& s, std::string& error) {
        std::unique_ptr<DesktopTarget> target(new DesktopTarget(s));
        if (!target->makeTempDir(error) || !target->start(error)) return nullptr;
        return target;
    }

    ~DesktopTarget() override {
        // The engine goes first, while the window and its GL context still exist, then the loop,
        // which refers to the window. The folder goes last, when the save in it is closed.
        shutDown();
        loop_.reset();
        window_.reset();
        std::error_code ec;
        if (!tempDir_.empty()) fs::remove_all(tempDir_, ec);
    }

    px::Engine& engine() override { return *engine_; }
    px::ScriptedPlatform& platform() override { return *platform_; }
    purrlux::sim::SimHost& host() override { return simHost_; }

    void frame(double dt) override {
        if (!loop_->pumpEvents()) {
            // Closed in the middle of a script: stop as a killed process would.
            std::cerr << "purrlux: the window was closed; the script stops here\n";
            // Ends the process at once: no destructors run, and the game gets no background save.
            std::_Exit(purrlux::sim::kExitFailed);
        }
        // The step is the one the script asks for, not measured time, so a run does not depend on
        // the machine's speed.
        loop_->frame(dt);
        watch_.afterFrame(*loop_);
    }
    void background() override { app_->applicationDidEnterBackground(); }
    void foreground() override { app_->applicationWillEnterForeground(); }

    bool restart(std::string& error) override {
        // Read before shutDown clears the platform, so the new game starts at the scripted time
        // the old one had reached.
        const std::int64_t now = platform_->now();
        shutDown();
        // The game keeps state in statics, which outlive the engine; a real restart would find
        // them fresh.
        purrlux::sim::resetStatics();
        simHost_.resetSession();
        // The old engine's textures are gone with it.
        window_->renderer().shutdown();
        std::string why;
        // The window stays, so its renderer is set up again with the flavour it had.
        if (!window_->renderer().init(window_->renderer().flavor(), why)) {
            error = "renderer: " + why;
            return false;
        }
        return launch(now, error);
    }

    bool screenshot(const std::string& path, std::string& error) override {
        px::DrawList list;
        // Builds the drawing from the scene as it stands, so a screenshot does not advance the
        // game.
        engine_->director().buildDrawList(list);
        px::Image shot;
        if (!window_->renderer().renderToImage(list, loop_->viewport(), {0, 0, 0, 255}, shot)) {
            error = "the GL renderer could not draw off screen";
            return false;
        }
        if (!px::writePng(path, shot)) {
            error = "could not write " + path;
            return false;
        }
        if (settings_.referenceShots) {
            px::Image reference;
            engine_->renderScene(reference);
            const fs::path p(path);
            // "shots/title.png" gets the companion "shots/title-software.png" in the same folder.
            const std::string referencePath =
                (p.parent_path() / (p.stem().string() + "-software.png")).string();
            if (!px::writePng(referencePath, reference)) {
                error = "could not write " + referencePath;
                return false;
            }
        }
        return true;
    }

    void printStats() const { watch_.print(*loop_, *window_); }

private:
    explicit DesktopTarget(const Settings& s) : settings_(s) {}

    bool makeTempDir(std::string& error) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "purrlux-desktop-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            error = "could not create a temporary directory";
            return false;
        }
        // Set only once the folder exists, because the destructor removes whatever is named here.
        tempDir_ = pattern;
        // Without --store the save lives in the temporary folder and disappears with it; a given
        // save outlasts the run. The path stays the same across restarts, so a restarted game
        // finds its save.
        storePath_ = settings_.storePath.empty() ? tempDir_ + "/save.sqlite" : settings_.storePath;
        writableDir_ = tempDir_ + "/files/";
        return true;
    }

    // The first launch also opens the window, after the game has said which
    // GL attributes it wants.
    bool start(std::string& error) {
        if (!watch_.traceTo(settings_.frameTracePath)) {
            error = "cannot write " + settings_.frameTracePath;
            return false;
        }
        // The game must exist before the window, which needs its attributes, and the loop needs
        // the window, the engine and the game. launchApp in turn needs the loop.
        if (!buildEngine(settings_.now, error)) return false;
        px::GLContextAttrs attrs;
        app_->initGLContextAttrs(attrs);
        window_ = px::sdl::Window::create(windowOptions(settings_, attrs), error);
        if (!window_) return false;
        engine_->log().info("main", "GL context: " + window_->description());
        px::sdl::LoopOptions options;
        // The script is the only source of input; a real mouse or keyboard would make runs differ.
        options.acceptInput = false;
        // Hiding and showing happen through background() and foreground() when the script says so,
        // not when the desktop changes the window.
        options.autoLifecycle = false;
        loop_ = std::make_unique<px::sdl::Loop>(*window_, *engine_, *app_, options);
        return launchApp(error);
    }

    bool launch(std::int64_t now, std::string& error) {
        if (!buildEngine(now, error)) return false;
        // The loop still refers to the engine and game of the previous launch and must be pointed
        // at the new ones before launchApp uses it.
        loop_->setEngine(*engine_);
        loop_->setApplication(*app_);
        return launchApp(error);
    }

    bool buildEngine(std::int64_t now, std::string& error) {
        purrlux::sim::HeadlessOptions script;
        script.timeZone = settings_.timeZone;
        script.seed = settings_.seed;
        script.assetsDir = settings_.assetsDir.empty() ? defaultAssets() : settings_.assetsDir;
        script.echoLog = settings_.echoLog.value_or(false);
        // The call also fills platform_, a plain pointer that shutDown clears once the engine is
        // gone.
        engine_ = purrlux::sim::makeScriptEngine(script, now, storePath_, writableDir_, platform_, error);
        if (!engine_) return false;
        engine_->textures().setPrefetchMode(px::PrefetchMode::Worker);

        if (settings_.desktopHostInScript) {
            purrlux::DesktopHostOptions options;
            options.videoAvailable = settings_.video;
            // Shared pictures stay in the temporary folder, away from the player's own.
            options.picturesDir = tempDir_ + "/pictures";
            purrlux::DesktopHostHooks hooks;
            // A script never opens a browser; the host logs the address.
            hooks.cycleForeground = [this] {
                // On the first launch the host is made before the loop, so there may be none yet.
                if (loop_) loop_->requestForegroundCycle();
            };
            desktopHost_ = std::make_unique<purrlux::DesktopHost>(options, hooks);
            purrlux::setHost(&desktopHost_->registry());
        } else {
            purrlux::setHost(&simHost_.registry());
        }
        app_ = purrlux::libraryMain();
        return true;
    }

    bool launchApp(std::string& error) {
        // Captures this and not the engine, so the rule looks up the current engine at each call.
        loop_->setResizeRule([this](px::Size pixels) { designRule(engine_->director(), pixels); });
        loop_->applyFrameSize();
        if (!watch_.launch(*app_)) {
            error = "the game did not launch";
            return false;
        }
        return true;
    }

    void shutDown() {
        // As when the process is killed: nothing is saved on the way.
        app_.reset();
        desktopHost_.reset();
        engine_.reset();
        // Cleared after the engine, so that nothing can follow a stale pointer until the next
        // build fills it again.
        platform_ = nullptr;
        purrlux::setHost(nullptr);
    }

    // A copy, because each restart reads the settings again.
    Settings settings_;
    std::string tempDir_;
    std::string storePath_;
    std::string writableDir_;
    purrlux::sim::SimHost simHost_;
    std::unique_ptr<purrlux::DesktopHost> desktopHost_;
    std::unique_ptr<px::Engine> engine_;
    px::ScriptedPlatform* platform_ = nullptr;
    std::unique_ptr<purrlux::GameApp> app_;
    std::unique_ptr<px::sdl::Window> window_;
    std::unique_ptr<px::sdl::Loop> loop_;
    StartupWatch watch_;
};

int runScript(const Settings& s) {
    std::string text;
    if (s.scriptPath == "-") {
        // Standard input is read to its end before anything runs, so a script cannot be fed line
        // by line.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(s.scriptPath, std::ios::binary);
        if (!in) {
            std::cerr << "purrlux: cannot read " << s.scriptPath << "\n";
            return kExitUsage;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    // A malformed script is reported before the window opens.
    std::vector<purrlux::sim::Command> commands;
    purrlux::sim::ParseError parseError;
    // Prefixes the error messages, as in "stdin:3: ...".
    const std::string source = s.scriptPath == "-" ? "stdin" : s.scriptPath;
    // This pass is only a check: its commands are dropped, and the runner is given the text
    // itself.
    if (!purrlux::sim::parseScript(text, commands, parseError)) {
        std::cerr << source << ":" << parseError.line << ": " << parseError.message << "\n";
        return purrlux::sim::kExitMalformed;
    }
    std::string error;
    auto target = DesktopTarget::create(s, error);
    if (!target) {
        std::cerr << "purrlux: " << error << "\n";
        return purrlux::sim::kExitFailed;
    }
    purrlux::sim::ScriptRunner runner(*target, std::cout, std::cerr);
    const int rc = runner.runText(text, source);
    // Puts the script's output out in full before the figures follow on stderr.
    std::cout << std::flush;
    if (s.stats) target->printStats();
    return rc;
}

}  // namespace

int runGame(int argc, char** argv) {
    // Decoded pictures (up to 16 MB each) live only until their upload, often
    // freed by another thread than the one that made them. A fixed mmap
    // threshold gives every such block back to the system when it is freed;
    // glibc's default raises the threshold after the first free and keeps
    // the memory in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    Settings settings;
    // A filled result ends the run even when it is 0, as after --help.
    if (const std::optional<int> done = parseArguments(argc, argv, settings)) return *done;
    // At most one of these four can be set, which parseArguments has made sure of, so their order
    // does not matter. They open no window and return without SDL_Quit.
    if (settings.listBackups) return listBackups(settings);
    if (settings.restoreBackup > 0) return restoreBackup(settings);
    if (!settings.exportPath.empty()) return exportSave(settings);
    if (!settings.importPath.empty()) return importSave(settings);
    const int rc = settings.scriptPath.empty() ? runInteractive(settings) : runScript(settings);
    // By now the run's function has returned and its window and loop are destroyed, so SDL closes
    // down after everything that used it.
    SDL_Quit();
    return rc;
}

int main(int argc, char** argv) {
    // Nothing may escape main: a failure is reported, never an abort.
    try {
        // Exceptions thrown while parsing, in a maintenance job or in the game end up here, and
        // the process then returns 1.
        return runGame(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "purrlux: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "purrlux: unexpected failure\n";
    }
    return 1;
}
