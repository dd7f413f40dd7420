// purrlux-sim: runs the real game headless from a script (docs/simulator.md).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/script/headless.h"
#include "app/script/script.h"
#include "app/script/session.h"
#include "purrlux/command_line.h"
#include "tools/sim/crash_points.h"

namespace {

using purrlux::sim::kExitMalformed;

// Splits at the first x, so "1080x1920" gives 1080 and 1920, while any further x stays in the
// height text and is left to parseInt to judge. The outputs are written only on success, so a bad
// value leaves the caller's defaults as they were.
bool parseScreen(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!purrlux::sim::parseInt(text.substr(0, x), w) || !purrlux::sim::parseInt(text.substr(x + 1), h))
        return false;
    // The range check comes before the casts: 1 to 16384 fits an int, so narrowing from long long
    // cannot lose anything.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Bad arguments, an unreadable or malformed script and an unwritable trace file return
// kExitMalformed; failures while setting up the crash points, commit log or game return
// kExitFailed. Once the script runs, the runner's status is the result.
int runSimulator(int argc, char** argv) {
    purrlux::sim::HeadlessOptions options;
    std::string scriptPath;
    std::string screen;
    CLI::App app{"Runs the real game headless from a script (docs/simulator.md).", "purrlux-sim"};
    purrlux::cli::addVersionFlag(app);
    CLI::Option* scriptOption = app.add_option("SCRIPT", scriptPath, "the script file, or - for stdin");
    app.add_option("--store", options.storePath, "the save store file (default: a fresh temporary store)")
        ->type_name("PATH");
    CLI::Option* assets = app.add_option("--assets", options.assetsDir,
                                         "the asset pack (default: $PURRLUX_ASSETS or the built pack)")
                              ->type_name("DIR");
    app.add_option("--now", options.now, "wall clock at start, seconds since 1970 (default 1767225600)")
        ->type_name("EPOCH");
    app.add_option("--tz", options.timeZone, "time zone such as Asia/Tokyo (default UTC)")->type_name("ZONE");
    long seed = 0;
    CLI::Option* seedOption = app.add_option("--seed", seed, "seed both random sources")->type_name("N");
    app.add_option("--screen", screen, "screen size in device pixels (default 640x1136)")->type_name("WxH");
    app.add_flag("--verbose", options.echoLog, "print log lines to stderr as they happen");
    std::string commitLogPath;
    app.add_option("--commit-log", commitLogPath,
                   "append one JSON line per durable store commit, and the run's counts at its end")
        ->type_name("FILE");
    std::string killText;
    app.add_option("--kill-at", killText,
                   "SIGKILL the run at the Nth frame, SQLite write or sync (before it) or commit (after it)")
        ->type_name("frame:N|write:N|sync:N|commit:N");
    std::string checkPath;
    CLI::Option* checkOption =
        app.add_option("--check-store", checkPath,
                       "print a store file's keys and the save checker's findings as JSON, run no game")
            ->type_name("FILE");
    bool stats = false;
    app.add_flag("--stats", stats, "print the frame times from launch to the main screen at exit");
    std::string frameTracePath;
    app.add_option("--frame-trace", frameTracePath,
                   "write every frame's time and phase from launch to the main screen to FILE")
        ->type_name("FILE");
    // A value here means the command line has already settled the outcome, and it becomes the exit
    // status.
    if (const std::optional<int> done = purrlux::cli::parse(app, argc, argv, kExitMalformed)) return *done;
    // Tested before the SCRIPT check, so a store can be checked without naming a script.
    if (*checkOption) return purrlux::sim::checkStoreFile(checkPath);
    if (!*scriptOption) return purrlux::cli::usageError(app, "SCRIPT is required", kExitMalformed);
    // Goes by whether the option was given, not by its value, so --seed 0 is a real seed and
    // leaving it out keeps the default in options.
    if (*seedOption) options.seed = seed;
    if (!screen.empty() && !parseScreen(screen, options.screenWidth, options.screenHeight))
        return purrlux::cli::usageError(app, "--screen needs WIDTHxHEIGHT, e.g. 1080x1920", kExitMalformed);
    // An explicit empty path, as from an unset shell variable, is refused; otherwise it would look
    // the same as no --store and quietly run on a temporary store.
    if (options.storePath.empty() && !app.get_option("--store")->empty())
        return purrlux::cli::usageError(app, "--store needs a path", kExitMalformed);
    if (!*assets) options.assetsDir = purrlux::sim::defaultAssetsDir("/proc/self/exe");

    std::string text;
    if (scriptPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::cerr << "purrlux-sim: cannot read " << scriptPath << "\n";
            return kExitMalformed;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    // A malformed script is reported before the game starts.
    std::vector<purrlux::sim::Command> commands;
    purrlux::sim::ParseError parseError;
    const std::string source = scriptPath == "-" ? "stdin" : scriptPath;
    // This pass only yields the verdict: commands is not used again, and runText below gets the
    // raw text.
    if (!purrlux::sim::parseScript(text, commands, parseError)) {
        std::cerr << source << ":" << parseError.line << ": " << parseError.message << "\n";
        return kExitMalformed;
    }

    std::optional<purrlux::sim::KillPoint> kill;
    if (!killText.empty() && !(kill = purrlux::sim::parseKillPoint(killText)))
        return purrlux::cli::usageError(
            app, "--kill-at needs frame:N, write:N, sync:N or commit:N with N >= 1", kExitMalformed);
    // Owns the file, while options.frameTrace only borrows the pointer. Being declared outside the
    // block that holds the target, it is closed after the target is gone.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    if (!frameTracePath.empty()) {
        trace.reset(std::fopen(frameTracePath.c_str(), "w"));
        if (!trace) {
            std::cerr << "purrlux-sim: cannot write " << frameTracePath << "\n";
            return kExitMalformed;
        }
        options.frameTrace = trace.get();
    }

    std::string error;
    std::unique_ptr<purrlux::sim::CommitLog> commitLog;
    // A commit log needs the shim even with no kill point, because its write and sync counts come
    // from there. This must stay ahead of HeadlessTarget::create, before a store can open.
    if (!commitLogPath.empty() || kill) {
        if (!purrlux::sim::installCrashPoints(kill, error)) {
            std::cerr << "purrlux-sim: " << error << "\n";
            return purrlux::sim::kExitFailed;
        }
    }
    if (!commitLogPath.empty()) {
        if (!(commitLog = purrlux::sim::CommitLog::open(commitLogPath, error))) {
            std::cerr << "purrlux-sim: " << error << "\n";
            return purrlux::sim::kExitFailed;
        }
        // Captures the log object itself by reference, so commitLog must not be reset or replaced
        // while the target can still call this or use the store it returned.
        options.wrapStore = [&log = *commitLog](std::unique_ptr<px::SqliteStore> file) {
            return log.record(std::move(file));
        };
    }
    int status = purrlux::sim::kExitFailed;
    {
        auto target = purrlux::sim::HeadlessTarget::create(options, error);
        if (!target) {
            std::cerr << "purrlux-sim: " << error << "\n";
            return purrlux::sim::kExitFailed;
        }
        // The runner drives this wrapper instead of the target, so that its frames are counted and
        // a frame:N kill can fire. Both are destroyed before the target they refer to.
        purrlux::sim::CountingTarget counted(*target);
        purrlux::sim::ScriptRunner runner(counted, std::cout, std::cerr);
        std::cout << std::flush;
        status = runner.runText(text, source);
        std::cout << std::flush;
        // Read inside the block because the figures belong to the target, and sent to stderr to
        // keep them out of the runner's stdout.
        if (stats)
            std::cerr << "stats: launch to the main screen (logic): " << target->startupFrames().summary()
                      << "\n";
    }
    // After the store has closed, so the counts include its last writes.
    if (commitLog) commitLog->writeEnd();
    // A script that ran but failed still gets its end line in the commit log; the early returns
    // above and an exception leave the log without one.
    return status;
}

int main(int argc, char** argv) {
    // Nothing may escape main: a failure is reported, never an abort.
    try {
        return runSimulator(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "purrlux-sim: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "purrlux-sim: unexpected failure\n";
    }
    return purrlux::sim::kExitFailed;
}
