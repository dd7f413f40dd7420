// The simulator's script language: one command a line, "#" starts a comment.
//
// Parsing checks every line up front (the command is known, it has the right
// number of arguments and its numbers are numbers), so a malformed script is
// reported with its line number before anything runs. docs/simulator.md
// lists the commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "px/director.h"

namespace purrlux::sim {

struct Token {
    std::string text;
    bool quoted = false;  // written in double quotes: always a string
};

struct Command {
    int line = 0;  // 1-based line in the script
    std::string name;
    std::vector<Token> args;

    const std::string& arg(std::size_t i) const { return args[i].text; }
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Splits one line into tokens. Double quotes group words and take backslash
// escapes of a quote or a backslash; an unquoted "#" at the start of a token
// ends the line. False when a quote is left open.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// Parses a whole script. False with the first malformed line in `error`.
// Limits of the commands' arguments: beyond them a line is malformed, so a
// typo cannot run for ever or silently do something else.
inline constexpr long long kMaxFramesPerCommand = 100'000'000;  // about 19 days of 1/60 s frames
inline constexpr double kMaxRunSeconds =
    static_cast<double>(kMaxFramesPerCommand) / 60;  // the same, for `run`
inline constexpr double kMaxFrameSeconds = px::Director::kMaxFrameSeconds;
inline constexpr long long kMaxSwipeSteps = 10'000;
inline constexpr double kMaxCoordinate = px::Director::kMaxTouchCoordinate;

bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error);

// Parses one line (no comment or blank check beyond tokenising): false with a
// message when malformed. `out.name` stays empty for a blank or comment line.
bool parseLine(std::string_view line, int lineNumber, Command& out, std::string& error);

// Number parsing used by the parser and the runner: the whole text must be a number.
bool parseDouble(std::string_view text, double& out);
bool parseInt(std::string_view text, long long& out);
// Like parseDouble, but also takes "nan", "inf" and "-inf".
bool parseDoubleOrSpecial(std::string_view text, double& out);

}  // namespace purrlux::sim
