// The command line of every Purrlux program, on CLI11: --help and --version
// come for free and a mistake is reported the same way everywhere, as
// "PROGRAM: what is wrong", a pointer to --help and the program's usage
// exit status.
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "purrlux/version.h"

namespace purrlux::cli {

// "purrlux 0.1.0", the line --version prints.
inline std::string versionLine(const std::string& program) {
    return program + " " + kVersion;
}

// An application with the standard --version flag.
inline void addVersionFlag(CLI::App& app) {
    app.set_version_flag("--version", versionLine(app.get_name()), "print the version and exit");
}

// Reports a usage problem found after parsing (a value CLI11 cannot check).
inline int usageError(const CLI::App& app, const std::string& problem, int status) {
    std::cerr << app.get_name() << ": " << problem << "\n"
              << "Run with --help for the options.\n";
    return status;
}

// Parses the command line. nullopt: go on. Otherwise the program ends with
// the status returned: 0 after --help or --version, `usageStatus` after a
// mistake (the message names the option).
inline std::optional<int> parse(CLI::App& app, int argc, char** argv, int usageStatus) {
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << versionLine(app.get_name()) << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        return usageError(app, e.what(), usageStatus);
    }
}

}  // namespace purrlux::cli
