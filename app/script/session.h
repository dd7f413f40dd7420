// Running simulator scripts against a running game.
//
// The interpreter (ScriptRunner) does not care where the game runs: a
// SimTarget gives it the engine, the scripted clock and the host, runs frames
// and delivers the application callbacks. The headless simulator is one
// target (headless.h); the desktop window can be another.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/script.h"
#include "app/script/sim_host.h"
#include "px/engine.h"

namespace purrlux {
class GameLayer;
}

namespace purrlux::sim {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;     // a failed expect or press, or a command that could not run
inline constexpr int kExitMalformed = 2;  // a malformed line

class SimTarget {
public:
    virtual ~SimTarget() = default;
    // The current engine (a restart replaces it).
    virtual px::Engine& engine() = 0;
    virtual px::ScriptedPlatform& platform() = 0;
    virtual SimHost& host() = 0;
    // One frame of dt seconds.
    virtual void frame(double dt) = 0;
    // The application callbacks.
    virtual void background() = 0;
    virtual void foreground() = 0;
    // The process dies without saving and starts again on the same store.
    virtual bool restart(std::string& error) = 0;
    // The screen as the software renderer draws it, saved as PNG.
    virtual bool screenshot(const std::string& path, std::string& error);
};

// The game layer of the running scene, nullptr when there is none.
GameLayer* findGameLayer(px::Engine& engine);

// A menu item `press` can reach: enabled and visible, in an enabled menu.
struct PressableItem {
    std::string name;
    int tag = 0;
};
// Every such item of the running scene with a name, in scene order (the
// topmost of a name last): what `buttons` prints and the monkey soak presses.
std::vector<PressableItem> pressableItems(px::Engine& engine);

class ScriptRunner {
public:
    ScriptRunner(SimTarget& target, std::ostream& out, std::ostream& err);

    // Runs the commands in order. Returns kExitOk, kExitFailed or kExitMalformed.
    int run(const std::vector<Command>& commands);
    // Parses, then runs. `source` names the script in messages.
    int runText(std::string_view text, const std::string& source);
    // Runs one command (for interactive front ends).
    int runCommand(const Command& command);
    // `quit` was run: the caller ends after it.
    bool quitRequested() const { return quit_; }

    // What `dump` prints, without taking the sounds, calls and log lines.
    nlohmann::ordered_json snapshot();

private:
    struct Handler;
    int execute(const Command& cmd);
    // Moves what the game has done since into the dump's lists.
    void collectSounds();
    void collectEvents();
    void frames(long long count, double dt);
    void queueTouch(px::TouchPhase phase, double x, double y);
    void editStore(const Command& cmd);
    bool resolve(const std::string& name, nlohmann::ordered_json& value, std::string& error);
    int fail(const Command& cmd, const std::string& message);
    int malformed(const Command& cmd, const std::string& message);

    // The command handlers (docs/simulator.md lists the commands).
    int runFrames(const Command& cmd);
    int runSeconds(const Command& cmd);
    int touch(const Command& cmd);
    int tap(const Command& cmd);
    int swipe(const Command& cmd);
    int press(const Command& cmd);
    int clock(const Command& cmd);
    int background(const Command& cmd);
    int foreground(const Command& cmd);
    int restart(const Command& cmd);
    int quit(const Command& cmd);
    int set(const Command& cmd);
    int host(const Command& cmd);
    int dump(const Command& cmd);
    int nodes(const Command& cmd);
    int buttons(const Command& cmd);
    int store(const Command& cmd);
    int check(const Command& cmd);
    int screenshot(const Command& cmd);
    int expect(const Command& cmd);

    SimTarget& target_;
    std::ostream& out_;
    std::ostream& err_;
    std::string source_ = "script";
    bool quit_ = false;
    // Gathered after every command and emptied by `dump`.
    nlohmann::ordered_json sounds_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json hostCalls_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json log_ = nlohmann::ordered_json::array();
};

// A value as a script writes it: quoted text is a string, true/false are
// booleans, null is null, numbers are numbers, anything else is a string.
nlohmann::ordered_json scriptValue(const Token& token);

// Reads a path such as `_shisetsu[3].level` or `position[0]` inside `root`;
// nullptr when a step does not exist.
const nlohmann::ordered_json* lookupPath(const nlohmann::ordered_json& root, std::string_view path,
                                         std::string& error);
// Splits `name[2].x` into the first name and the remaining path ("[2].x").
void splitPath(std::string_view path, std::string& head, std::string& rest);

// Compares two values with == != < <= > >=: numbers (booleans count as 0
// and 1) as doubles, strings exactly. False with a message when the kinds
// cannot be compared.
bool compareValues(const nlohmann::ordered_json& lhs, const std::string& op,
                   const nlohmann::ordered_json& rhs, bool& result, std::string& error);

}  // namespace purrlux::sim
