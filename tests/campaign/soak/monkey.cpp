// purrlux-monkey: the monkey soak. Random touches, swipes, presses of every
// button a finger could press, background and foreground, clock jumps both
// ways, video answers and restarts, driven through the simulator's script
// interpreter against the real game, with the state invariants checked after
// every frame and the save checker after every restart.
//
// Every action is a script line, so a run is a script: with the same seed it
// repeats exactly, and a failure writes the lines that led to it as a .sim
// file that `purrlux-monkey --replay` (invariants checked) or purrlux-sim
// (same game, no invariants) runs again.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/script/headless.h"
#include "app/script/script.h"
#include "app/script/session.h"
#include "app/script/state_fields.h"
#include "game/data/game_layer.h"
#include "game/data/save_check.h"
#include "purrlux/command_line.h"
#include "tests/campaign/common/checked_target.h"

namespace {

using purrlux::campaign::Broken;
using purrlux::campaign::CheckedTarget;
using purrlux::sim::Command;
using purrlux::sim::HeadlessTarget;

constexpr double kDesignWidth = 640;
constexpr double kDesignHeight = 1136;

// Picks the next actions. Weights favour what players do most (presses,
// taps, playing on) and keep the rare, heavy things rare.
class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : random_(seed) {}

    // One action: one or more script lines.
    std::vector<std::string> next(px::Engine& engine) {
        const int roll = uniform(0, 99);
        if (roll < 45) return press(engine);
        if (roll < 52) return stroke(engine);
        if (roll < 60) return {"tap " + coordinate(kDesignWidth) + " " + coordinate(kDesignHeight)};
        if (roll < 67) return {swipe()};
        if (roll < 76) return {"frames " + std::to_string(uniform(1, 240))};
        if (roll < 86) return {"frames " + std::to_string(uniform(60, 2400)) + " 0.25"};  // game time passes
        if (roll < 91) return awayAndBack();
        if (roll < 95) return {clockJump()};
        if (roll < 98) return {videoAnswer()};
        return {"restart"};
    }

    // How the run begins. Half the seeds play from a new game; the other half
    // from a save past the tutorial with watts to spend, so the later screens
    // (shop, draws, book, options, ...) get their share of the run.
    std::vector<std::string> opening() {
        if (uniform(0, 1) == 0) return {"run 12"};
        static constexpr const char* kWatts[] = {"1000", "1e6", "1e9", "1e12", "1e16"};
        return {"run 12", "store set TUT1 string 7",
                std::string("store set DAT0 double ") + kWatts[uniform(0, 4)], "restart", "run 4"};
    }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    std::string coordinate(double extent) {
        // Now and then a touch off the screen: the game must ignore it.
        const double lo = uniform(0, 19) == 0 ? -200 : 0;
        const double hi = uniform(0, 19) == 0 ? extent + 200 : extent;
        return std::to_string(static_cast<int>(std::uniform_real_distribution<double>(lo, hi)(random_)));
    }
    // Strokes across the cat where one can be petted, as a player earns the
    // first watts (random swipes rarely find it).
    std::vector<std::string> stroke(px::Engine& engine) {
        const purrlux::GameLayer* layer = purrlux::sim::findGameLayer(engine);
        bool known = false;
        const px::Node* area = layer ? purrlux::sim::handleTarget(*layer, "nadeArea", known) : nullptr;
        if (!area || !area->isVisibleInTree() || !area->parent()) return {swipe()};
        const px::Rect box = area->boundingBox();
        const px::Vec2 low = area->parent()->convertToWorldSpace(px::Vec2{box.minX(), box.minY()});
        const px::Vec2 high = area->parent()->convertToWorldSpace(px::Vec2{box.maxX(), box.maxY()});
        const auto inside = [&](float a, float b) {
            return std::to_string(static_cast<int>(
                std::uniform_real_distribution<float>(std::min(a, b), std::max(a, b))(random_)));
        };
        const int strokes = uniform(1, 6);
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(strokes));
        for (int n = 0; n < strokes; ++n) {
            lines.push_back("swipe " + inside(low.x, high.x) + " " + inside(low.y, high.y) + " " +
                            inside(low.x, high.x) + " " + inside(low.y, high.y) + " " +
                            std::to_string(uniform(2, 12)));
        }
        return lines;
    }
    std::vector<std::string> press(px::Engine& engine) {
        const std::vector<purrlux::sim::PressableItem> items = purrlux::sim::pressableItems(engine);
        if (items.empty()) return {"frames 1"};
        const purrlux::sim::PressableItem& item = items[uniform(0, static_cast<int>(items.size()) - 1)];
        pressed_.insert(item.name);
        return {"press " + item.name + " " + std::to_string(item.tag)};
    }
    std::string swipe() {
        return "swipe " + coordinate(kDesignWidth) + " " + coordinate(kDesignHeight) + " " +
               coordinate(kDesignWidth) + " " + coordinate(kDesignHeight) + " " +
               std::to_string(uniform(1, 30));
    }
    // Seconds from a blink to days, each scale as likely.
    long long seconds() {
        static constexpr long long kScales[] = {5, 120, 3600, 6LL * 3600, 3LL * 86400, 400LL * 86400};
        return std::uniform_int_distribution<long long>(1, kScales[uniform(0, 5)])(random_);
    }
    std::vector<std::string> awayAndBack() {
        return {"background", "clock +" + std::to_string(seconds()), "foreground"};
    }
    std::string clockJump() {
        return std::string("clock ") + (uniform(0, 2) == 0 ? "-" : "+") + std::to_string(seconds());
    }
    std::string videoAnswer() {
        static constexpr const char* kAnswers[] = {"watched", "closed", "unavailable"};
        return std::string("host video ") + kAnswers[uniform(0, 2)];
    }

    std::mt19937_64 random_;

public:
    // The button names pressed so far: how much of the game the run reached.
    const std::set<std::string>& pressed() const { return pressed_; }

private:
    std::set<std::string> pressed_;
};

struct Options {
    long seed = 1;
    long long actions = 2000;
    double hours = 0;
    std::string assets;
    std::string replay;
    std::string failureScript;
    std::string store;
    bool verbose = false;
};

std::string header(const Options& options) {
    return "# purrlux-monkey --seed " + std::to_string(options.seed) + " (replay: purrlux-monkey --seed " +
           std::to_string(options.seed) + " --replay FILE, or purrlux-sim --seed " +
           std::to_string(options.seed) + " FILE)\n";
}

void writeFailure(const Options& options, const std::vector<std::string>& lines) {
    const std::string path = options.failureScript.empty()
                                 ? "monkey-failure-" + std::to_string(options.seed) + ".sim"
                                 : options.failureScript;
    std::ofstream out(path);
    out << header(options);
    for (const std::string& line : lines) out << line << "\n";
    std::cerr << "purrlux-monkey: the " << lines.size() << " actions that lead there are in " << path << "\n";
}

// Runs one line; false with a message when it does not run cleanly.
bool runLine(purrlux::sim::ScriptRunner& runner, const std::string& text, int number, std::string& error) {
    Command command;
    if (!purrlux::sim::parseLine(text, number, command, error)) return false;
    if (command.name.empty()) return true;
    const int rc = runner.runCommand(command);
    if (rc != purrlux::sim::kExitOk) {
        error = "the line did not run (status " + std::to_string(rc) + ")";
        return false;
    }
    return true;
}

std::vector<std::string> replayLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int soak(const Options& options) {
    purrlux::sim::HeadlessOptions headless;
    headless.seed = options.seed;
    headless.assetsDir = options.assets;
    headless.echoLog = options.verbose;
    headless.storePath = options.store;
    std::string error;
    std::unique_ptr<HeadlessTarget> inner = HeadlessTarget::create(headless, error);
    if (!inner) {
        std::cerr << "purrlux-monkey: " << error << "\n";
        return 1;
    }
    CheckedTarget target(std::move(inner));
    std::ostringstream quiet;
    purrlux::sim::ScriptRunner runner(target, quiet, std::cerr);

    const std::vector<std::string> replay =
        options.replay.empty() ? std::vector<std::string>{} : replayLines(options.replay);
    Monkey monkey(static_cast<std::uint64_t>(options.seed));
    std::vector<std::string> done;
    long long actions = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpuStarted = std::clock();
    auto more = [&] {
        if (!options.replay.empty()) return done.size() < replay.size();
        return actions < options.actions || target.gameSeconds() < options.hours * 3600;
    };
    try {
        if (options.replay.empty()) {
            for (const std::string& line : monkey.opening()) {
                done.push_back(line);
                if (!runLine(runner, line, static_cast<int>(done.size()), error))
                    throw Broken{line + ": " + error};
            }
        }
        while (more()) {
            const std::vector<std::string> lines = options.replay.empty()
                                                       ? monkey.next(target.engine())
                                                       : std::vector<std::string>{replay[done.size()]};
            for (const std::string& line : lines) {
                done.push_back(line);
                if (!runLine(runner, line, static_cast<int>(done.size()), error))
                    throw Broken{line + ": " + error};
            }
            ++actions;
        }
        target.background();
        target.checkStore("after the last background save");
    } catch (const Broken& broken) {
        std::cerr << "purrlux-monkey: seed " << options.seed << ", action " << actions + 1 << " (\""
                  << done.back() << "\"): " << broken.what << "\n";
        writeFailure(options, done);
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    std::cout << "purrlux-monkey: seed " << options.seed << ": " << actions << " actions, " << target.frames()
              << " frames, " << target.gameSeconds() / 3600 << " game hours, " << target.restarts()
              << " restarts, " << monkey.pressed().size()
              << " different buttons pressed, 0 broken invariants; " << wall << " s wall, " << cpu
              << " s CPU\n";
    std::cout << "pressed:";
    for (const std::string& name : monkey.pressed()) std::cout << " " << name;
    std::cout << "\n";
    return 0;
}

}  // namespace

int runMonkey(int argc, char** argv) {
    Options options;
    CLI::App app{"The monkey soak: random play of the real game with its invariants checked every frame.",
                 "purrlux-monkey"};
    purrlux::cli::addVersionFlag(app);
    app.add_option("--seed", options.seed, "decides every action and the game's random numbers")
        ->type_name("N");
    app.add_option("--actions", options.actions, "at least this many actions (default 2000)")->type_name("N");
    app.add_option("--hours", options.hours, "and at least this much game time, in hours (default 0)")
        ->type_name("H");
    app.add_option("--assets", options.assets, "the asset pack (default: none, placeholders)")
        ->type_name("DIR");
    app.add_option("--replay", options.replay, "run the actions of a failure script instead")
        ->type_name("FILE");
    app.add_option("--failure-script", options.failureScript,
                   "where a failure's actions go (default monkey-failure-SEED.sim)")
        ->type_name("FILE");
    app.add_option("--store", options.store, "play on this store file and keep it (default: a fresh one)")
        ->type_name("PATH");
    app.add_flag("--verbose", options.verbose, "print the game's log lines");
    if (const std::optional<int> done = purrlux::cli::parse(app, argc, argv, 2)) return *done;
    return soak(options);
}

int main(int argc, char** argv) {
    // Nothing may escape main: a failure is reported, never an abort.
    try {
        return runMonkey(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "purrlux-monkey: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "purrlux-monkey: an unknown error\n";
    }
    return 1;
}
