// Tokenising and checking simulator scripts.
#include "app/script/script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace purrlux::sim {

namespace {

// Compares characters directly, so the result does not depend on the locale and negative char
// values from UTF-8 bytes are fine. The number parsers use it too, because strtod and strtoll
// would skip leading white space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Both bounds are inclusive. parseLine tests them before checkArguments runs, so minArgs is what
// lets the checks below index cmd.args directly; lowering it means guarding those reads.
struct Shape {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* usage;
};

// Every command with its argument count; the numeric checks follow below.
constexpr Shape kShapes[] = {
    {"frames", 1, 2, "frames N [DT]"},
    {"run", 1, 1, "run SECONDS"},
    {"down", 2, 2, "down X Y"},
    {"move", 2, 2, "move X Y"},
    {"up", 2, 2, "up X Y"},
    {"tap", 2, 2, "tap X Y"},
    {"swipe", 5, 5, "swipe X1 Y1 X2 Y2 N"},
    {"press", 1, 2, "press NAME [TAG]"},
    {"clock", 1, 1, "clock +SECONDS | clock -SECONDS | clock =EPOCH"},
    {"background", 0, 0, "background"},
    {"foreground", 0, 0, "foreground"},
    {"restart", 0, 0, "restart"},
    {"quit", 0, 0, "quit"},
    {"set", 2, 2, "set NAME VALUE"},
    {"host", 2, 2, "host video watched|closed|unavailable, or host cats PERCENT"},
    {"dump", 0, 0, "dump"},
    {"nodes", 0, 0, "nodes"},
    {"buttons", 0, 0, "buttons"},
    {"store", 0, 4, "store | store set KEY bool|int|double|string VALUE | store erase KEY"},
    {"check", 0, 0, "check"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"expect", 3, 3, "expect NAME OP VALUE"},
};

const Shape* findShape(const std::string& name) {
    for (const Shape& shape : kShapes) {
        if (name == shape.name) return &shape;
    }
    return nullptr;
}

// An index past the last argument is skipped, not reported. A quoted number such as "5" fails,
// since quoting makes it a string. Stops at the first bad argument and names it in the error.
bool requireNumbers(const Command& cmd, std::initializer_list<std::size_t> indices, std::string& error) {
    for (const std::size_t i : indices) {
        double value = 0;
        if (i < cmd.args.size() && (cmd.args[i].quoted || !parseDouble(cmd.arg(i), value))) {
            error = "not a number: \"" + cmd.arg(i) + "\"";
            return false;
        }
    }
    return true;
}

// Reads cmd.args[index] without a bounds test, so the argument must exist. The minimum itself
// passes: with 1, "1" is accepted while "0", "1.5" and a quoted "1" are refused.
bool requireCount(const Command& cmd, std::size_t index, long long minimum, std::string& error) {
    long long value = 0;
    if (cmd.args[index].quoted || !parseInt(cmd.arg(index), value) || value < minimum) {
        error =
            "expected a whole number of at least " + std::to_string(minimum) + ": \"" + cmd.arg(index) + "\"";
        return false;
    }
    return true;
}

// Call it after requireCount on the same argument: the result of parseInt is ignored here, and
// text that does not parse would count as 0 and pass.
bool requireAtMost(const Command& cmd, std::size_t index, long long maximum, const char* what,
                   std::string& error) {
    long long value = 0;
    parseInt(cmd.arg(index), value);
    if (value <= maximum) return true;
    error = std::string(what) + " " + cmd.arg(index) + " is beyond the limit of " + std::to_string(maximum);
    return false;
}

// Coordinates far outside the screen are fine (they hit nothing); beyond
// the engine's own bound they would silently become other coordinates.
bool requireCoordinates(const Command& cmd, std::initializer_list<std::size_t> indices, std::string& error) {
    if (!requireNumbers(cmd, indices, error)) return false;
    // requireNumbers has already parsed these arguments, so parsing again cannot fail. The bound
    // is on the magnitude, and a coordinate exactly at it passes.
    for (const std::size_t i : indices) {
        double value = 0;
        parseDouble(cmd.arg(i), value);
        if (std::fabs(value) > kMaxCoordinate) {
            error = "coordinate " + cmd.arg(i) + " is beyond the limit of ±" +
                    std::to_string(static_cast<long long>(kMaxCoordinate));
            return false;
        }
    }
    return true;
}

// Tests what the argument count cannot show, one branch per command name. parseLine calls it last,
// once the name is known and the count fits; commands with no branch here end in the final return
// true.
bool checkArguments(const Command& cmd, std::string& error) {
    const std::string& n = cmd.name;
    if (n == "frames") {
        if (!requireCount(cmd, 0, 0, error) || !requireAtMost(cmd, 0, kMaxFramesPerCommand, "N", error))
            return false;
        double dt = 0;
        // DT is optional, so it is examined when two arguments are present. Zero is refused here
        // although N itself may be 0.
        if (cmd.args.size() == 2 && (!parseDouble(cmd.arg(1), dt) || !(dt > 0) || dt > kMaxFrameSeconds)) {
            error = "DT must be more than 0 and at most " + std::to_string(kMaxFrameSeconds) +
                    " seconds (the engine's longest frame step)";
            return false;
        }
        return true;
    }
    if (n == "run") {
        double seconds = 0;
        // The message drops the fraction of the limit: 100000000 / 60 is about 1666666.67, so it
        // prints 1666666 while 1666666.5 still passes.
        if (!parseDouble(cmd.arg(0), seconds) || seconds < 0 || seconds > kMaxRunSeconds) {
            error = "SECONDS must be a number from 0 to " +
                    std::to_string(static_cast<long long>(kMaxRunSeconds));
            return false;
        }
        return true;
    }
    if (n == "down" || n == "move" || n == "up" || n == "tap") return requireCoordinates(cmd, {0, 1}, error);
    if (n == "swipe")
        return requireCoordinates(cmd, {0, 1, 2, 3}, error) && requireCount(cmd, 4, 1, error) &&
               requireAtMost(cmd, 4, kMaxSwipeSteps, "N", error);
    // TAG may be negative, down to -2147483648; without a TAG there is nothing to check.
    if (n == "press") return cmd.args.size() < 2 || requireCount(cmd, 1, -2147483647LL - 1, error);
    if (n == "clock") {
        const std::string& a = cmd.arg(0);
        long long value = 0;
        // The length test comes first because a quoted empty argument has no a[0]. A plus or minus
        // stays in the text for parseInt to read as the sign, while "=" is cut off: "+60" parses
        // as "+60", "=100" as "100".
        if (a.size() < 2 || (a[0] != '+' && a[0] != '-' && a[0] != '=') ||
            !parseInt(std::string_view(a).substr(a[0] == '=' ? 1 : 0), value)) {
            error = "expected +SECONDS, -SECONDS or =EPOCH, got \"" + a + "\"";
            return false;
        }
        return true;
    }
    if (n == "host") {
        const std::string& what = cmd.arg(1);
        if (cmd.arg(0) == "cats")
            return requireCount(cmd, 1, 0, error) && requireAtMost(cmd, 1, 100, "PERCENT", error);
        if (cmd.arg(0) != "video" || (what != "watched" && what != "closed" && what != "unavailable")) {
            error = "expected: host video watched|closed|unavailable, or host cats PERCENT";
            return false;
        }
        return true;
    }
    if (n == "store") {
        // The table allows 0 to 4 arguments, so the exact forms are sorted out here: none, two for
        // erase, four for set. One or three arguments end at the usage message.
        if (cmd.args.empty()) return true;
        const std::string& op = cmd.arg(0);
        if (op == "erase" && cmd.args.size() == 2) return true;
        if (op == "set" && cmd.args.size() == 4) {
            const std::string& type = cmd.arg(2);
            double number = 0;
            long long whole = 0;
            const std::string& v = cmd.arg(3);
            if (type == "string") return true;
            if (type == "bool" && (v == "true" || v == "false")) return true;
            // Store ints are 64-bit (times past 2038).
            if (type == "int" && parseInt(v, whole)) return true;
            // A damaged file may hold anything, NaN and infinities included.
            if (type == "double" && parseDoubleOrSpecial(v, number)) return true;
            // Reached by a value that does not fit its type and by an unknown type name alike,
            // which is why the message also lists the types.
            error = "store set: \"" + v + "\" is not a " + type + " (types: bool int double string)";
            return false;
        }
        error = "usage: store | store set KEY bool|int|double|string VALUE | store erase KEY";
        return false;
    }
    if (n == "expect") {
        static const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">="};
        for (const char* op : kOps) {
            if (cmd.arg(1) == op) return true;
        }
        error = "unknown comparison \"" + cmd.arg(1) + "\" (use == != < <= > >=)";
        return false;
    }
    return true;
}

}  // namespace

// Succeeds when strtod consumes every character, so "1.5x" fails, as does text with an embedded
// NUL. strtod itself accepts "inf" and "nan"; the isfinite test turns them away. `out` is written
// on success alone.
bool parseDouble(std::string_view text, double& out) {
    if (text.empty() || isSpace(text.front())) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Has no range or finiteness test, so a literal too large for a double, such as 1e999, comes back
// as infinity instead of failing.
bool parseDoubleOrSpecial(std::string_view text, double& out) {
    if (text.empty() || isSpace(text.front())) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

// Base 10 is fixed: "010" is 10 and "0x10" fails at the x. A value outside long long sets ERANGE
// and is refused rather than clamped; errno is cleared first because strtoll does not reset it.
bool parseInt(std::string_view text, long long& out) {
    if (text.empty() || isSpace(text.front())) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

// A closing quote ends its token even without a space, so `"a"b` gives two tokens, while a quote
// inside an unquoted word is plain text. A "#" within a word, as in a#b, stays part of it. On
// failure `out` holds the tokens before the open quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // `i` already points past the backslash here. Before any other character the
                // backslash is kept as it is, so "a\n" yields a, a backslash and n.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token.text += line[i++];
                } else {
                    token.text += c;
                }
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
        } else {
            while (i < line.size() && !isSpace(line[i])) token.text += line[i++];
        }
        // An empty pair of quotes also gets here and yields a token with empty text, so it counts
        // as an argument.
        out.push_back(std::move(token));
    }
    return true;
}

// The steps build on each other: tokens, name, table entry, argument count, then values. `out` is
// reset first, but after a failure it may hold the name and arguments read so far.
bool parseLine(std::string_view line, int lineNumber, Command& out, std::string& error) {
    out = Command{};
    out.line = lineNumber;
    std::vector<Token> tokens;
    if (!tokenize(line, tokens, error)) return false;
    if (tokens.empty()) return true;
    // Refusing quotes also keeps the name from being empty, since unquoted tokens have at least
    // one character. parseScript takes an empty name to mean a blank or comment line.
    if (tokens.front().quoted) {
        error = "a command name cannot be quoted";
        return false;
    }
    out.name = tokens.front().text;
    out.args.assign(tokens.begin() + 1, tokens.end());
    const Shape* shape = findShape(out.name);
    if (!shape) {
        error = "unknown command \"" + out.name + "\"";
        return false;
    }
    if (out.args.size() < shape->minArgs || out.args.size() > shape->maxArgs) {
        error = std::string("wrong number of arguments; usage: ") + shape->usage;
        return false;
    }
    return checkArguments(out, error);
}

// Stops at the first bad line, leaving the commands of the earlier lines in `out`; use the list
// when the result is true.
bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error) {
    out.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        Command cmd;
        std::string message;
        if (!parseLine(text.substr(start, end - start), lineNumber, cmd, message)) {
            error = ParseError{lineNumber, message};
            return false;
        }
        if (!cmd.name.empty()) out.push_back(std::move(cmd));
        if (end == text.size()) break;
        start = end + 1;
    }
    return true;
}

}  // namespace purrlux::sim
