// purrlux-sim: runs the real game headless from a script (docs/simulator.md).
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/script/headless.h"
#include "app/script/script.h"
#include "app/script/session.h"

namespace {

using purrlux::sim::kExitMalformed;

constexpr const char* kUsage =
    "usage: purrlux-sim [options] SCRIPT|-\n"
    "  --store PATH    the save store file (default: a fresh temporary store)\n"
    "  --assets DIR    the asset pack (default: $PURRLUX_ASSETS or the built pack)\n"
    "  --now EPOCH     wall clock at start, seconds since 1970 (default 1767225600)\n"
    "  --tz ZONE       time zone such as Asia/Tokyo (default UTC)\n"
    "  --seed N        seed both random sources\n"
    "  --screen WxH    screen size in device pixels (default 640x1136)\n"
    "  --verbose       print log lines to stderr as they happen\n";

int usage(const std::string& problem) {
    std::cerr << "purrlux-sim: " << problem << "\n" << kUsage;
    return kExitMalformed;
}

bool parseScreen(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!purrlux::sim::parseInt(text.substr(0, x), w) || !purrlux::sim::parseInt(text.substr(x + 1), h))
        return false;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    purrlux::sim::HeadlessOptions options;
    std::string scriptPath;
    bool assetsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long number = 0;
        if (arg == "--store") {
            if (!value(options.storePath) || options.storePath.empty()) return usage("--store needs a path");
        } else if (arg == "--assets") {
            if (!value(options.assetsDir)) return usage("--assets needs a directory");
            assetsGiven = true;
        } else if (arg == "--now") {
            if (!value(v) || !purrlux::sim::parseInt(v, number)) return usage("--now needs whole seconds");
            options.now = number;
        } else if (arg == "--tz") {
            if (!value(options.timeZone)) return usage("--tz needs a zone name");
        } else if (arg == "--seed") {
            if (!value(v) || !purrlux::sim::parseInt(v, number)) return usage("--seed needs a whole number");
            options.seed = static_cast<long>(number);
        } else if (arg == "--screen") {
            if (!value(v) || !parseScreen(v, options.screenWidth, options.screenHeight)) {
                return usage("--screen needs WIDTHxHEIGHT, e.g. 1080x1920");
            }
        } else if (arg == "--verbose") {
            options.echoLog = true;
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (!scriptPath.empty()) return usage("only one script can be run");
            scriptPath = arg;
        } else {
            return usage("unknown option " + arg);
        }
    }
    if (scriptPath.empty()) return usage("no script given");
    if (!assetsGiven) options.assetsDir = purrlux::sim::defaultAssetsDir("/proc/self/exe");

    std::string text;
    if (scriptPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) return usage("cannot read " + scriptPath);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    // A malformed script is reported before the game starts.
    std::vector<purrlux::sim::Command> commands;
    purrlux::sim::ParseError parseError;
    const std::string source = scriptPath == "-" ? "stdin" : scriptPath;
    if (!purrlux::sim::parseScript(text, commands, parseError)) {
        std::cerr << source << ":" << parseError.line << ": " << parseError.message << "\n";
        return kExitMalformed;
    }

    std::string error;
    auto target = purrlux::sim::HeadlessTarget::create(options, error);
    if (!target) {
        std::cerr << "purrlux-sim: " << error << "\n";
        return purrlux::sim::kExitFailed;
    }
    purrlux::sim::ScriptRunner runner(*target, std::cout, std::cerr);
    std::cout << std::flush;
    return runner.runText(text, source);
}
