// The script interpreter: runs commands against a SimTarget.
#include <cmath>
#include <optional>
#include <ostream>
#include <variant>

#include "app/script/node_dump.h"
#include "app/script/session.h"
#include "app/script/state_fields.h"
#include "game/data/game_layer.h"
#include "game/data/save_check.h"
#include "game/data/save_layout.h"

namespace purrlux::sim {

namespace {

// Runs parsed script commands one by one against a SimTarget, driving its engine by frames,
// touches, clock and store edits and reporting through an output and an error stream. runText
// parses, run loops, and runCommand calls execute, which finds the handler by name; the first
// result other than kExitOk ends the run. After each successful command, sounds, host calls and
// log lines are moved from the engine into lists of the runner, which snapshot reports and dump
// empties. resolve, lookupPath and compareValues together serve expect, and set uses the same
// paths to change one element of a state field.
constexpr double kFrameSeconds = 1.0 / 60.0;

// The visitor keeps the kind of the stored alternative, so a stored integer prints as an integer
// and a bool as true or false.
nlohmann::ordered_json storeJson(const px::StoreValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

// A stored value as the game reads it back under the save layout's
// encoding; nullopt when the store type is not the one the game reads (the
// game then reads the key as absent).
std::optional<double> layoutNumber(const purrlux::SaveEntry& entry, const px::StoreValue& value) {
    using purrlux::SaveEncoding;
    // Each case accepts exactly one stored type; get_if gives null for another, and the break
    // leads to nullopt. A Flag stored as the integer 1 is therefore nullopt, not 1.0. Text has no
    // numeric form and ends there too.
    switch (entry.encoding) {
        case SaveEncoding::Flag:
            if (const bool* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
            break;
        case SaveEncoding::Real:
            if (const double* d = std::get_if<double>(&value)) return *d;
            break;
        case SaveEncoding::ShortText:
            if (const std::string* text = std::get_if<std::string>(&value))
                return purrlux::shortFromText(*text);
            break;
        case SaveEncoding::Seconds:
            if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
            break;
        case SaveEncoding::Text:
            break;
    }
    return std::nullopt;
}

// One key of the dump: its type and value, what it holds in the save layout
// (null for a key the game does not keep) and, for numbers, whether a load
// keeps it as it is.
nlohmann::ordered_json storeEntryJson(const std::string& key, const px::StoreValue& value) {
    nlohmann::ordered_json out = {{"type", px::storeTypeName(value)}, {"value", storeJson(value)}};
    const std::optional<purrlux::SaveKeyRef> ref = purrlux::findSaveKey(key);
    out["holds"] = ref ? nlohmann::ordered_json(ref->entry->holds) : nlohmann::ordered_json(nullptr);
    // Unknown keys and text keys get no "legal" entry at all. For the rest, a value of the wrong
    // stored type leaves number empty, which makes legal false before the range is looked at.
    if (ref && ref->entry->encoding != purrlux::SaveEncoding::Text) {
        const std::optional<double> number = layoutNumber(*ref->entry, value);
        out["legal"] = number && purrlux::inSaveRange(*ref->entry, *number);
    }
    return out;
}

// Booleans count as numbers, so a script may compare or set a flag with 1 and 0 as well as true
// and false.
bool isNumberLike(const nlohmann::ordered_json& v) {
    return v.is_number() || v.is_boolean();
}

// Call it only after isNumberLike, since get<double> throws on other kinds. Integers beyond 2^53
// lose their last digits here: 9007199254740993 becomes 9007199254740992.
double asNumber(const nlohmann::ordered_json& v) {
    return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>();
}

// Only the direct parent is asked whether it is an enabled menu; under any other kind of parent
// the item's own state decides.
bool pressable(const px::Node& parent, const px::MenuItem& item) {
    const auto* menu = dynamic_cast<const px::Menu*>(&parent);
    return item.isEnabled() && item.isRunning() && item.isVisibleInTree() && (!menu || menu->isEnabled());
}

// The enabled, visible menu items of that name (and tag), topmost last.
void collectPressable(const px::Node& node, const std::string& name, const long long* tag,
                      std::vector<const px::MenuItem*>& out) {
    // An item is added before its own descendants and after earlier siblings and theirs, which is
    // what puts the topmost one last. A null tag accepts every tag.
    for (const px::NodePtr& child : node.children()) {
        const auto* item = dynamic_cast<const px::MenuItem*>(child.get());
        if (item && item->name() == name && (!tag || item->tag() == *tag) && pressable(node, *item))
            out.push_back(item);
        collectPressable(*child, name, tag, out);
    }
}

// Same walk and same test as collectPressable, for any name that is not empty. An unnamed item is
// skipped, but its children are still visited.
void collectAllPressable(const px::Node& node, std::vector<PressableItem>& out) {
    for (const px::NodePtr& child : node.children()) {
        const auto* item = dynamic_cast<const px::MenuItem*>(child.get());
        if (item && !item->name().empty() && pressable(node, *item))
            out.push_back({item->name(), item->tag()});
        collectAllPressable(*child, out);
    }
}

}  // namespace

// ---- values and paths ------------------------------------------------------

nlohmann::ordered_json scriptValue(const Token& token) {
    // Quotes force text: a quoted 5 stays a string, while a bare 5 becomes the double 5.0. Bare
    // words that are neither keywords nor numbers fall through to text as well.
    if (token.quoted) return token.text;
    if (token.text == "true") return true;
    if (token.text == "false") return false;
    if (token.text == "null") return nullptr;
    double number = 0;
    if (parseDouble(token.text, number)) return number;
    return token.text;
}

// The rest keeps its leading separator because lookupPath needs it to tell a name from an index:
// "awaSprites[3].visible" gives "awaSprites" and "[3].visible". Without a separator the whole path
// is the head and the rest is empty.
void splitPath(std::string_view path, std::string& head, std::string& rest) {
    const std::size_t cut = path.find_first_of(".[");
    head = std::string(path.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string() : std::string(path.substr(cut));
}

// A null result has two meanings: with error set the path is badly written, with error untouched
// the path is fine but leads to nothing. Callers tell them apart by error.empty(), so error must
// be empty on entry. An empty path returns the root, and the result points into root and lives no
// longer than it.
const nlohmann::ordered_json* lookupPath(const nlohmann::ordered_json& root, std::string_view path,
                                         std::string& error) {
    const nlohmann::ordered_json* at = &root;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '[') {
            const std::size_t close = path.find(']', i);
            long long index = 0;
            // For "[3]" at i = 0, close is 2 and the text between the brackets is "3". The missing
            // bracket is tested first because the length is worked out from close.
            if (close == std::string_view::npos || !parseInt(path.substr(i + 1, close - i - 1), index)) {
                error = "bad index in \"" + std::string(path) + "\"";
                return nullptr;
            }
            // The sign is checked before the cast, as a negative index would turn into a huge
            // unsigned one.
            if (!at->is_array() || index < 0 || static_cast<std::size_t>(index) >= at->size()) return nullptr;
            at = &(*at)[static_cast<std::size_t>(index)];
            i = close + 1;
        } else if (path[i] == '.') {
            // The name runs up to the next separator or the end. In ".size[0]" end is 5, so the
            // key is the four characters "size" and the walk goes on at the bracket.
            const std::size_t end = path.find_first_of(".[", i + 1);
            const std::string key(path.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
            if (key.empty()) {
                error = "empty name in \"" + std::string(path) + "\"";
                return nullptr;
            }
            // The const operator[] does not handle a missing key, so contains has to come first.
            if (!at->is_object() || !at->contains(key)) return nullptr;
            at = &(*at)[key];
            i = end == std::string_view::npos ? path.size() : end;
        } else {
            // Reached when a step starts with neither separator, as in "[1]x" after the closing
            // bracket.
            error = "bad path \"" + std::string(path) + "\"";
            return nullptr;
        }
    }
    return at;
}

// The return value says whether the comparison could be made at all; the verdict itself is in
// result, which is not written when false is returned.
bool compareValues(const nlohmann::ordered_json& lhs, const std::string& op,
                   const nlohmann::ordered_json& rhs, bool& result, std::string& error) {
    int order = 0;  // -1, 0, 1
    bool ordered = true;
    if (isNumberLike(lhs) && isNumberLike(rhs)) {
        const double a = asNumber(lhs), b = asNumber(rhs);
        // NaN has no order, so == and the four ordering operators give false and != gives true.
        if (std::isnan(a) || std::isnan(b)) {
            ordered = false;
        } else {
            order = a < b ? -1 : (a > b ? 1 : 0);
        }
    } else if (lhs.is_string() && rhs.is_string()) {
        // Strings are ordered character by character, not by numeric value, so "10" comes before
        // "9".
        const int c = lhs.get<std::string>().compare(rhs.get<std::string>());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if (op == "==" || op == "!=") {
        // Different kinds (a string against a number, null against anything)
        // are simply unequal.
        result = (lhs == rhs) == (op == "==");
        // Arrays, objects and two nulls also come this way and are compared by their full content.
        return true;
    } else {
        // Only equality is defined across kinds, so asking whether null is less than 3 is an error
        // and not a plain false.
        error = "cannot order " + std::string(lhs.type_name()) + " against " + rhs.type_name();
        return false;
    }
    // order stays 0 when a NaN is involved, so each branch has to look at ordered too; without it
    // NaN == 1 would hold.
    if (op == "==")
        result = ordered && order == 0;
    else if (op == "!=")
        result = !ordered || order != 0;
    else if (op == "<")
        result = ordered && order < 0;
    else if (op == "<=")
        result = ordered && order <= 0;
    else if (op == ">")
        result = ordered && order > 0;
    else if (op == ">=")
        result = ordered && order >= 0;
    else {
        error = "unknown comparison " + op;
        return false;
    }
    return true;
}

// ---- targets ------------------------------------------------------------------

bool SimTarget::screenshot(const std::string& path, std::string& error) {
    // Draws the current scene into an image of its own without running a frame, so taking a
    // picture does not move the game on.
    px::Image image;
    engine().renderScene(image);
    if (!px::writePng(path, image)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

// Looks only at the direct children of the running scene and returns the first GameLayer, or null
// without a scene or a layer. The pointer is borrowed; handlers look it up anew for each command
// because a restart or a frame may replace the scene.
GameLayer* findGameLayer(px::Engine& engine) {
    px::Scene* scene = engine.director().runningScene();
    if (!scene) return nullptr;
    for (const px::NodePtr& child : scene->children()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child.get())) return layer;
    }
    return nullptr;
}

std::vector<PressableItem> pressableItems(px::Engine& engine) {
    std::vector<PressableItem> out;
    if (px::Scene* scene = engine.director().runningScene()) collectAllPressable(*scene, out);
    return out;
}

// ---- runner -------------------------------------------------------------------

ScriptRunner::ScriptRunner(SimTarget& target, std::ostream& out, std::ostream& err)
    : target_(target), out_(out), err_(err) {}

// The whole text is parsed before anything runs, so a syntax error on the last line means that no
// command takes effect. source_ is kept as the prefix of later messages.
int ScriptRunner::runText(std::string_view text, const std::string& source) {
    source_ = source;
    std::vector<Command> commands;
    ParseError error;
    if (!parseScript(text, commands, error)) {
        err_ << source_ << ":" << error.line << ": " << error.message << "\n";
        return kExitMalformed;
    }
    return run(commands);
}

// quit_ is looked at only after a command has succeeded, and the commands left over are then
// skipped with a result of kExitOk.
int ScriptRunner::run(const std::vector<Command>& commands) {
    for (const Command& cmd : commands) {
        const int rc = runCommand(cmd);
        if (rc != kExitOk) return rc;
        if (quit_) break;
    }
    return kExitOk;
}

int ScriptRunner::runCommand(const Command& command) {
    const int rc = execute(command);
    // After a failed restart there is no engine left to ask.
    if (rc == kExitOk) collectEvents();
    return rc;
}

// For a well-formed command whose outcome is wrong, such as an expectation that does not hold.
// malformed prints the same layout but returns the code for a mistake in the script itself.
int ScriptRunner::fail(const Command& cmd, const std::string& message) {
    err_ << source_ << ":" << cmd.line << ": " << message << "\n";
    return kExitFailed;
}

int ScriptRunner::malformed(const Command& cmd, const std::string& message) {
    err_ << source_ << ":" << cmd.line << ": " << message << "\n";
    return kExitMalformed;
}

// Taking the effects empties the recorder, so each one is appended once, in the order given. With
// another kind of audio the list does not grow.
void ScriptRunner::collectSounds() {
    if (auto* audio = dynamic_cast<px::RecordingAudio*>(&target_.engine().audio())) {
        for (std::string& path : audio->takeEffectsPlayed()) sounds_.push_back(std::move(path));
    }
}

// Safe to call at any moment with a live engine, since it takes what is new and appends it. A log
// line with tag "save" and text "done" is kept as "[save] done".
void ScriptRunner::collectEvents() {
    px::Engine& engine = target_.engine();
    collectSounds();
    for (nlohmann::ordered_json& call : target_.host().takeCalls()) hostCalls_.push_back(std::move(call));
    for (const px::Log::Line& line : engine.log().takeRecent())
        log_.push_back("[" + line.tag + "] " + line.text);
}

void ScriptRunner::frames(long long count, double dt) {
    // The recorder keeps only its newest effects; taking them this often
    // keeps every one of a long run.
    constexpr long long kFramesBetweenTakes = 1024;
    for (long long i = 0; i < count; ++i) {
        target_.frame(dt);
        // The + 1 puts the first take after frame 1024 and not after the first one. A run of 2500
        // frames takes at 1024 and 2048, and the sounds of the last 452 are picked up by
        // collectEvents after the command. A count of zero runs nothing.
        if ((i + 1) % kFramesBetweenTakes == 0) collectSounds();
    }
}

// Only queues the touch. tap, swipe and press run a frame after it themselves, while the plain
// down, move and up commands leave that to the script.
void ScriptRunner::queueTouch(px::TouchPhase phase, double x, double y) {
    target_.engine().director().queueTouch(phase, px::Vec2{static_cast<float>(x), static_cast<float>(y)});
}

// Collects first, so that the lists include what has happened since the last command. Without a
// game layer the state fields are missing, but the audio and list keys are still there.
nlohmann::ordered_json ScriptRunner::snapshot() {
    collectEvents();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const GameLayer* layer = findGameLayer(target_.engine())) {
        for (const StateField& field : stateFields()) out[field.name] = field.get(*layer);
    }
    px::Audio& audio = target_.engine().audio();
    // An empty string stands both for silence and for music played by an audio object that does
    // not record its name.
    out["music"] = audio.isMusicPlaying()
                       ? nlohmann::ordered_json(
                             dynamic_cast<px::RecordingAudio*>(&audio)
                                 ? std::string(dynamic_cast<px::RecordingAudio&>(audio).currentMusic())
                                 : std::string())
                       : nlohmann::ordered_json("");
    out["musicVolume"] = audio.musicVolume();
    out["effectsVolume"] = audio.effectsVolume();
    // The lists are copied and not cleared, so several expect commands can look at the same
    // sounds; only dump starts them afresh.
    out["sounds"] = sounds_;
    out["hostCalls"] = hostCalls_;
    out["log"] = log_;
    return out;
}

// One handler per command; the parser has already checked each command's
// arguments, so the handlers read them without further checks.
struct ScriptRunner::Handler {
    std::string_view name;
    // One member may serve several names; touch reads the command name to tell its three uses
    // apart.
    int (ScriptRunner::*run)(const Command&);
};

int ScriptRunner::execute(const Command& cmd) {
    static constexpr Handler kHandlers[] = {
        {"frames", &ScriptRunner::runFrames},
        {"run", &ScriptRunner::runSeconds},
        {"down", &ScriptRunner::touch},
        {"move", &ScriptRunner::touch},
        {"up", &ScriptRunner::touch},
        {"tap", &ScriptRunner::tap},
        {"swipe", &ScriptRunner::swipe},
        {"press", &ScriptRunner::press},
        {"clock", &ScriptRunner::clock},
        {"background", &ScriptRunner::background},
        {"foreground", &ScriptRunner::foreground},
        {"restart", &ScriptRunner::restart},
        {"quit", &ScriptRunner::quit},
        {"set", &ScriptRunner::set},
        {"host", &ScriptRunner::host},
        {"dump", &ScriptRunner::dump},
        {"nodes", &ScriptRunner::nodes},
        {"buttons", &ScriptRunner::buttons},
        {"store", &ScriptRunner::store},
        {"check", &ScriptRunner::check},
        {"screenshot", &ScriptRunner::screenshot},
        {"expect", &ScriptRunner::expect},
    };
    for (const Handler& handler : kHandlers) {
        // Names must match exactly, and the first match is called on this runner.
        if (handler.name == cmd.name) return (this->*handler.run)(cmd);
    }
    return malformed(cmd, "unknown command \"" + cmd.name + "\"");
}

int ScriptRunner::runFrames(const Command& cmd) {
    long long count = 0;
    parseInt(cmd.arg(0), count);
    // A second argument replaces the step for every frame, so 10 frames at 0.5 advance the target
    // by 5 seconds.
    double dt = kFrameSeconds;
    if (cmd.args.size() == 2) parseDouble(cmd.arg(1), dt);
    frames(count, dt);
    return kExitOk;
}

int ScriptRunner::runSeconds(const Command& cmd) {
    double seconds = 0;
    parseDouble(cmd.arg(0), seconds);
    // Rounding to the nearest whole frame keeps a quotient just below an integer from losing one.
    // 0.1 seconds gives 6 frames, 0.01 gives 0.6 and so 1 frame, and 0.005 gives 0.3 and so none.
    frames(std::llround(seconds / kFrameSeconds), kFrameSeconds);
    return kExitOk;
}

int ScriptRunner::touch(const Command& cmd) {
    double x = 0, y = 0;
    parseDouble(cmd.arg(0), x);
    parseDouble(cmd.arg(1), y);
    // execute sends only down, move and up here, so the last case stands for up.
    queueTouch(cmd.name == "down"   ? px::TouchPhase::Began
               : cmd.name == "move" ? px::TouchPhase::Moved
                                    : px::TouchPhase::Ended,
               x, y);
    return kExitOk;
}

int ScriptRunner::tap(const Command& cmd) {
    double x = 0, y = 0;
    parseDouble(cmd.arg(0), x);
    parseDouble(cmd.arg(1), y);
    queueTouch(px::TouchPhase::Began, x, y);
    // The frame between the two touches lets the game handle the press before the release arrives.
    frames(1, kFrameSeconds);
    queueTouch(px::TouchPhase::Ended, x, y);
    frames(1, kFrameSeconds);
    return kExitOk;
}

int ScriptRunner::swipe(const Command& cmd) {
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    long long steps = 0;
    parseDouble(cmd.arg(0), fromX);
    parseDouble(cmd.arg(1), fromY);
    parseDouble(cmd.arg(2), toX);
    parseDouble(cmd.arg(3), toY);
    parseInt(cmd.arg(4), steps);
    queueTouch(px::TouchPhase::Began, fromX, fromY);
    // Counting from 1 to steps makes the last t exactly 1, so the finger reaches the end point
    // before it lifts. From x = 0 to 100 in 4 steps it moves to 25, 50, 75 and 100. The first move
    // shares a frame with the touch down, so the whole swipe takes steps + 1 frames.
    for (long long i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        queueTouch(px::TouchPhase::Moved, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
        frames(1, kFrameSeconds);
    }
    queueTouch(px::TouchPhase::Ended, toX, toY);
    frames(1, kFrameSeconds);
    return kExitOk;
}

// "clock =T" sets the wall clock, "clock S" moves it by S seconds.
int ScriptRunner::clock(const Command& cmd) {
    const std::string& arg = cmd.arg(0);
    long long seconds = 0;
    // The sign is cut off before parsing, so "=1000" sets the clock to 1000 while "1000" adds that
    // many seconds. Neither form runs a frame.
    if (arg[0] == '=') {
        parseInt(std::string_view(arg).substr(1), seconds);
        target_.platform().setNow(seconds);
    } else {
        parseInt(arg, seconds);
        target_.platform().advance(seconds);
    }
    return kExitOk;
}

int ScriptRunner::background(const Command&) {
    target_.background();
    return kExitOk;
}

int ScriptRunner::foreground(const Command&) {
    target_.foreground();
    return kExitOk;
}

int ScriptRunner::restart(const Command& cmd) {
    collectEvents();  // keep what the dying process did for the next dump
    std::string error;
    // When this succeeds, runCommand collects again, this time from the restarted engine.
    if (!target_.restart(error)) return fail(cmd, "restart failed: " + error);
    return kExitOk;
}

int ScriptRunner::quit(const Command&) {
    // Going to the background comes first, and whatever it causes is still collected by runCommand
    // before run sees the flag and stops.
    target_.background();
    quit_ = true;
    return kExitOk;
}

int ScriptRunner::host(const Command& cmd) {
    if (cmd.arg(0) == "cats") {
        // std::stol throws on text that is not a number, so this relies on the parser having
        // checked the argument.
        target_.host().setCatDataPercent(static_cast<int>(std::stol(cmd.arg(1))));
        return kExitOk;
    }
    VideoMode mode = VideoMode::Unavailable;
    parseVideoMode(cmd.arg(1), mode);
    target_.host().setVideoMode(mode);
    return kExitOk;
}

int ScriptRunner::dump(const Command&) {
    // The replace handler puts a substitute character where a string is not valid UTF-8; the
    // default handler would throw. With an indent of -1 the dump stays on one line.
    out_ << snapshot().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    // Cleared only after printing, so each dump shows what happened since the one before.
    sounds_ = nlohmann::ordered_json::array();
    hostCalls_ = nlohmann::ordered_json::array();
    log_ = nlohmann::ordered_json::array();
    return kExitOk;
}

int ScriptRunner::nodes(const Command&) {
    // Without a running scene the command prints null and still succeeds.
    nlohmann::ordered_json tree = nullptr;
    if (px::Scene* scene = target_.engine().director().runningScene()) {
        const GameLayer* layer = findGameLayer(target_.engine());
        tree = dumpNode(*scene, layer ? handleNames(*layer) : HandleNames{});
    }
    out_ << tree.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return kExitOk;
}

int ScriptRunner::buttons(const Command&) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The list follows the tree walk, so among items of the same name the last one is the one
    // press would choose.
    for (const PressableItem& item : pressableItems(target_.engine()))
        list.push_back({{"name", item.name}, {"tag", item.tag}});
    out_ << list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return kExitOk;
}

// "store" alone prints every key; with arguments it edits one.
int ScriptRunner::store(const Command& cmd) {
    if (!cmd.args.empty()) {
        editStore(cmd);
        return kExitOk;
    }
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    // A key's value is printed with its stored type, so a number kept under the wrong type can be
    // seen here.
    for (const auto& [key, value] : target_.engine().store().all()) all[key] = storeEntryJson(key, value);
    out_ << all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return kExitOk;
}

// The save checker over the store as the game sees it now.
int ScriptRunner::check(const Command& cmd) {
    const std::vector<SaveProblem> problems = checkSave(target_.engine().store());
    if (problems.empty()) return kExitOk;
    // An inconsistent save counts as a failed check, so it ends the run like an unmet expectation.
    return fail(cmd, "the save is inconsistent:\n" + describeProblems(problems));
}

int ScriptRunner::screenshot(const Command& cmd) {
    std::string error;
    if (!target_.screenshot(cmd.arg(0), error)) return fail(cmd, "screenshot failed: " + error);
    return kExitOk;
}

// Writes the store the way an older build or an edited file would have left
// it, committed at once; `restart` then starts the game on it.
void ScriptRunner::editStore(const Command& cmd) {
    px::KeyValueStore& store = target_.engine().store();
    if (cmd.arg(0) == "erase") {
        store.erase(cmd.arg(1));
    } else {
        const std::string& key = cmd.arg(1);
        const std::string& type = cmd.arg(2);
        const std::string& v = cmd.arg(3);
        double number = 0;
        long long whole = 0;
        // The type word decides how the value is stored, whatever the save layout expects. A flag
        // written as int is accepted here and then shows up as not legal in the store listing. For
        // bool, any text but "true" is stored as false.
        if (type == "bool") {
            store.setBool(key, v == "true");
        } else if (type == "int") {
            parseInt(v, whole);
            store.setInt64(key, whole);
        } else if (type == "double") {
            parseDoubleOrSpecial(v, number);
            store.setDouble(key, number);
        } else {
            store.setString(key, v);
        }
    }
    // Covers both the erase and the write, so neither is left pending when a restart follows.
    store.flush();
}

int ScriptRunner::press(const Command& cmd) {
    long long tag = 0;
    // tag is filled by parseInt only when a second argument exists; otherwise byTag is false and
    // the search takes any tag.
    const bool byTag = cmd.args.size() == 2 && parseInt(cmd.arg(1), tag);
    px::Scene* scene = target_.engine().director().runningScene();
    std::vector<const px::MenuItem*> found;
    if (scene) collectPressable(*scene, cmd.arg(0), byTag ? &tag : nullptr, found);
    if (found.empty()) {
        return fail(cmd, "press " + cmd.arg(0) + (byTag ? " " + cmd.arg(1) : std::string()) +
                             ": no enabled, visible menu item of that name");
    }
    // The topmost one, as a finger would hit it.
    const px::MenuItem* item = found.back();
    // The box is in the coordinates of the parent, so it is the parent that converts its centre to
    // world space. A box from x = 10 to 50 is touched at 30 before that conversion.
    const px::Rect box = item->boundingBox();
    const px::Vec2 centre{box.midX(), box.midY()};
    const px::Vec2 world = item->parent() ? item->parent()->convertToWorldSpace(centre) : centre;
    queueTouch(px::TouchPhase::Began, world.x, world.y);
    // From here on only the saved point is used and not item, since a frame may change the tree.
    // The release goes to the same place even if the item has moved.
    frames(1, kFrameSeconds);
    queueTouch(px::TouchPhase::Ended, world.x, world.y);
    frames(1, kFrameSeconds);
    return kExitOk;
}

int ScriptRunner::set(const Command& cmd) {
    GameLayer* layer = findGameLayer(target_.engine());
    if (!layer) return fail(cmd, "set: the game is not running");
    std::string head, rest;
    splitPath(cmd.arg(0), head, rest);
    const StateField* field = findStateField(head);
    if (!field) return malformed(cmd, "set: unknown field \"" + head + "\"");
    if (!field->set) return malformed(cmd, "set: \"" + head + "\" is read-only");
    // A read, change and write back: the field is read whole, one element of this copy is
    // replaced, and the whole goes to the field's own set, which has the last word on the value.
    // Nothing in the game changes before that call.
    nlohmann::ordered_json whole = field->get(*layer);
    std::string error;
    const nlohmann::ordered_json* target = lookupPath(whole, rest, error);
    if (!target)
        return malformed(cmd, "set: no element \"" + cmd.arg(0) + "\"" + (error.empty() ? "" : ": " + error));
    const nlohmann::ordered_json value = scriptValue(cmd.args[1]);
    // Numbers and booleans may replace each other, and text may replace text, but a number cannot
    // take the place of text. Other pairs, such as null and text, pass this test and are left to
    // the field's set.
    if (isNumberLike(*target) != isNumberLike(value) && !(target->is_string() && value.is_string())) {
        return malformed(
            cmd, "set: " + cmd.arg(0) + " holds a " + target->type_name() + ", not a " + value.type_name());
    }
    // The cast is allowed because target points into whole, which is a local, non-const value. A
    // bare 5 arrives in the field's set as the double 5.0, even where the element was an integer.
    const_cast<nlohmann::ordered_json&>(*target) = value;
    if (!field->set(*layer, whole, error)) return malformed(cmd, "set: " + cmd.arg(0) + ": " + error);
    return kExitOk;
}

// Returns false only when the name cannot be understood. An element that does not exist yields
// null instead, so a script can expect something to be null. error has to be empty on entry, as it
// is checked after lookupPath.
bool ScriptRunner::resolve(const std::string& name, nlohmann::ordered_json& value, std::string& error) {
    constexpr std::string_view kStore = "store:";
    constexpr std::string_view kNode = "node:";
    if (name.starts_with(kStore)) {
        // All that follows the prefix is the key, dots and brackets included; no path is looked up
        // inside a stored value.
        const std::string key = name.substr(kStore.size());
        const auto& all = target_.engine().store().all();
        const auto it = all.find(key);
        value = it == all.end() ? nlohmann::ordered_json(nullptr) : storeJson(it->second);
        return true;
    }
    if (name.starts_with(kNode)) {
        // node:SELECTOR.FIELD where SELECTOR is a tag, a handle field name or
        // @ and a node name (menu items are named after their callbacks).
        const std::string reference = name.substr(kNode.size());
        std::size_t dot = reference.find('.');
        // A handle name may carry an index ("awaSprites[3].visible").
        const std::string selector = reference.substr(0, dot);
        // For "12.position[0]" the selector is "12" and the path ".position[0]", with the dot kept
        // for lookupPath. Without a dot the path is empty and the value is the whole description.
        const std::string path = dot == std::string::npos ? std::string() : reference.substr(dot);
        const GameLayer* layer = findGameLayer(target_.engine());
        px::Scene* scene = target_.engine().director().runningScene();
        const px::Node* node = nullptr;
        long long tag = 0;
        // Numbers are tried first, so a selector that parses as an integer is taken as a tag and
        // not as a handle name.
        if (parseInt(selector, tag)) {
            node = scene ? findByTag(*scene, static_cast<int>(tag)) : nullptr;
        } else if (selector.starts_with('@')) {
            node = scene ? findByName(*scene, selector.substr(1)) : nullptr;
        } else {
            // known separates a misspelt handle, which is an error, from a real one that points at
            // no node now. Without a game layer it stays false, so a handle cannot be resolved
            // then.
            bool known = false;
            node = layer ? handleTarget(*layer, selector, known) : nullptr;
            if (!known) {
                error = "no handle field \"" + selector + "\"";
                return false;
            }
        }
        nlohmann::ordered_json described =
            node ? describeNode(*node, layer ? handleNames(*layer) : HandleNames{})
                 : nlohmann::ordered_json::object();
        // Added for a missing node as well, whose description is otherwise empty. Its exists then
        // reads false and its other fields read null, with no error.
        described["exists"] = node != nullptr;
        const nlohmann::ordered_json* at = lookupPath(described, path, error);
        if (!error.empty()) return false;
        value = at ? *at : nlohmann::ordered_json(nullptr);
        return true;
    }
    std::string head, rest;
    splitPath(name, head, rest);
    nlohmann::ordered_json root;
    // State fields are tried first and read directly, which avoids building a full snapshot for
    // one value. Without a game layer they are an error, not null.
    if (const StateField* field = findStateField(head)) {
        const GameLayer* layer = findGameLayer(target_.engine());
        if (!layer) {
            error = "the game is not running";
            return false;
        }
        root = field->get(*layer);
    } else {
        // Serves the names that are not state fields, such as music, sounds or log.
        nlohmann::ordered_json all = snapshot();
        if (!all.contains(head)) {
            error = "unknown name \"" + head + "\"";
            return false;
        }
        root = all[head];
    }
    const nlohmann::ordered_json* at = lookupPath(root, rest, error);
    if (!error.empty()) return false;
    value = at ? *at : nlohmann::ordered_json(nullptr);
    return true;
}

int ScriptRunner::expect(const Command& cmd) {
    nlohmann::ordered_json actual;
    std::string error;
    // A name that cannot be resolved is a mistake in the script, while a comparison that cannot be
    // made or does not hold is a failed expectation.
    if (!resolve(cmd.arg(0), actual, error)) return malformed(cmd, "expect: " + error);
    const nlohmann::ordered_json wanted = scriptValue(cmd.args[2]);
    bool holds = false;
    if (!compareValues(actual, cmd.arg(1), wanted, holds, error)) {
        return fail(cmd, "expect " + cmd.arg(0) + " " + cmd.arg(1) + " " + wanted.dump() + ": " + error +
                             " (got " + actual.dump() + ")");
    }
    if (!holds) {
        // An unquoted value is shown as it was typed, because a bare 5 was turned into a double
        // and would print as 5.0. A quoted one is dumped so that its quotes show.
        const std::string written = cmd.args[2].quoted ? wanted.dump() : cmd.arg(2);
        return fail(cmd, "expect failed: " + cmd.arg(0) + " is " +
                             actual.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                             ", expected " + cmd.arg(1) + " " + written);
    }
    return kExitOk;
}

}  // namespace purrlux::sim
