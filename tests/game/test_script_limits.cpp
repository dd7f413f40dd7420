// The simulator refuses arguments beyond its stated limits before the game
// starts, instead of running for ever or silently doing something else.
#include <gtest/gtest.h>

#include <string>

#include "app/script/script.h"

namespace purrlux::sim {
namespace {

// Runs a table of script lines through parseLine and checks the verdict and, for a refused line,
// the reason given. Several limits are pinned from both sides, such as 1666666 seconds passing and
// 1666667 failing. No game is launched, because parsing alone has to catch these values.
TEST(ScriptLimits, AbsurdArgumentsAreMalformedAndTheLimitsThemselvesPass) {
    const struct {
        const char* line;
        const char* error;  // "" = accepted
    } cases[] = {
        {"run 1e300", "SECONDS must be a number from 0 to"},
        {"run 1666666", ""},
        {"run 1666667", "SECONDS must be a number from 0 to"},
        {"frames 1 1e30", "DT must be more than 0 and at most 0.25"},
        {"frames 1 0.25", ""},
        {"frames 1 0", "DT must be more than 0"},
        {"frames 100000000", ""},
        {"frames 100000001", "N 100000001 is beyond the limit of 100000000"},
        {"swipe 0 0 10 10 10000", ""},
        {"swipe 0 0 10 10 10001", "N 10001 is beyond the limit of 10000"},
        {"tap 1e6 -1e6", ""},
        {"tap 1e7 0", "coordinate 1e7 is beyond the limit"},
        {"down 0 -3e38", "coordinate -3e38 is beyond the limit"},
        {"swipe 0 0 2000000 10 5", "coordinate 2000000 is beyond the limit"},
    };
    for (const auto& c : cases) {
        Command command;
        // Declared inside the loop so a message from one row cannot satisfy the search in the
        // next.
        std::string error;
        const bool ok = parseLine(c.line, 1, command, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(ok) << c.line << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.line;
            // The table holds fragments, so the wording around them may change without breaking a
            // row.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
        }
    }
}

}  // namespace
}  // namespace purrlux::sim
