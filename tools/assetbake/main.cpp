// purrlux-assetbake: writes the game's whole asset pack from source.
//
//   purrlux-assetbake --manifest assets/manifest.json --out build/assets
//                     [--text-root game] [--without-font | --only-font]
//
// The output is the same, byte for byte, on every run with the same inputs.
// --without-font / --only-font split the pack in two disjoint halves so the
// build can re-render the font alone when the game's texts change.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "art.h"
#include "manifest.h"
#include "pack.h"
#include "purrlux/command_line.h"
#include "steps.h"

namespace {

// Filled by parseArgs. A non-empty iconDir switches main to drawing icons, where appId is the only
// other field it reads. withFont and withRest cannot both be false, because the two flags that
// clear them exclude each other.
struct Options {
    std::string iconDir;  // set: draw the desktop icons there instead of the pack
    std::string appId;
    std::string manifest;
    std::string out;
    std::string textRoot;
    bool withFont = true;
    bool withRest = true;
};

// nullopt: go on; else the exit status (0 after --help or --version).
std::optional<int> parseArgs(int argc, char** argv, Options& o) {
    CLI::App app{"Draws, synthesises and packs the game's whole asset pack from source.",
                 "purrlux-assetbake"};
    purrlux::cli::addVersionFlag(app);
    // The option handles are kept because the exclusions and needs declared further down refer to
    // them, so these two must be registered before --icons.
    CLI::Option* manifest =
        app.add_option("--manifest", o.manifest, "the asset manifest (assets/manifest.json)")
            ->type_name("FILE");
    CLI::Option* out = app.add_option("--out", o.out, "the pack folder to write")->type_name("DIR");
    CLI::Option* icons =
        app.add_option("--icons", o.iconDir, "instead of the pack: draw the desktop icons into DIR/NxN/apps/")
            ->type_name("DIR")
            ->excludes(manifest)
            ->excludes(out);
    // The dependency runs one way: --app-id without --icons is refused by the parser, while
    // --icons without --app-id is caught by hand after parsing.
    app.add_option("--app-id", o.appId, "the icons' file name (without .png)")->type_name("ID")->needs(icons);
    app.add_option("--text-root", o.textRoot, "the game sources whose texts the bitmap font covers")
        ->type_name("DIR");
    // The parser writes into these two locals through references, so they hold their values only
    // once parse has returned. They are turned round into the positive fields at the end.
    bool withoutFont = false, onlyFont = false;
    CLI::Option* without = app.add_flag("--without-font", withoutFont, "everything but the bitmap font");
    app.add_flag("--only-font", onlyFont, "the bitmap font alone")->excludes(without);
    // When a status comes back, the options may be only partly filled, so the caller has to exit
    // with it and not read them.
    if (const std::optional<int> done = purrlux::cli::parse(app, argc, argv, 2)) return done;
    if (*icons && o.appId.empty()) return purrlux::cli::usageError(app, "--icons needs --app-id", 2);
    // These two cannot simply be marked as required, since icon mode forbids them. Testing the
    // option itself asks whether it was given on the command line.
    if (!*icons && (o.manifest.empty() || o.out.empty()))
        return purrlux::cli::usageError(app, "--manifest and --out are required", 2);
    // With --only-font this gives withFont true and withRest false; with neither flag both stay
    // true and the whole pack is baked.
    o.withFont = !withoutFont;
    o.withRest = !onlyFont;
    return std::nullopt;
}

// Decides by path alone which half of a split pack a file belongs to. Character maps and TrueType
// fonts are passed over here and so count as part of the other half.
bool isBitmapFontFile(const bake::Manifest& manifest, const std::string& path) {
    for (const bake::FontEntry& f : manifest.fonts) {
        if (f.kind != bake::FontEntry::Kind::BitmapFont) continue;
        // The font description and its pages ("fonts/font.fnt", "fonts/font_0.png", ...).
        const std::string stem = f.path.substr(0, f.path.find_last_of('.'));
        // For "fonts/font.fnt" the stem is "fonts/font", so "fonts/font_0.png" matches and
        // "fonts/fontmap.png" does not. Any other pack file whose name starts with "fonts/font_"
        // would be counted as a font page too.
        if (path == f.path || path.rfind(stem + "_", 0) == 0) return true;
    }
    return false;
}

// Runs the step at once on the calling thread. If it throws, no timing line is printed and the
// exception travels on to the handlers in main.
template <typename Step>
void timed(const char* name, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetbake: %-10s %6.2f s\n", name, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        if (const std::optional<int> done = parseArgs(argc, argv, options)) return *done;
        if (!options.iconDir.empty()) {
            // Icon mode reads no manifest file, so the pack gets an empty one. It is a named local
            // declared before the pack, which means it is destroyed after it.
            const bake::Manifest none{};
            bake::Pack icons(options.iconDir, none);
            timed("icons", [&] { bake::bakeAppIcons(icons, options.appId); });
            const bake::PackReport report = icons.finish();
            for (const std::string& problem : report.problems)
                std::fprintf(stderr, "assetbake: error: %s\n", problem.c_str());
            return report.problems.empty() ? 0 : 1;
        }
        const bake::Manifest manifest = bake::Manifest::load(options.manifest);
        bake::Pack pack(options.out, manifest);
        // A full run sets no scope at all. For a half, a path is in scope when its font test
        // equals fontHalf, so the two halves complement each other: "fonts/font.fnt" passes with
        // --only-font and fails with --without-font. The lambda holds the manifest by reference,
        // so the manifest must outlive its use by the pack.
        if (!options.withFont || !options.withRest) {
            const bool fontHalf = !options.withRest;
            pack.setScope([&manifest, fontHalf](const std::string& path) {
                return isBitmapFontFile(manifest, path) == fontHalf;
            });
        }
        if (options.withRest) {
            timed("art", [&] { bake::bakeArt(pack, manifest); });
            timed("sounds", [&] { bake::bakeSounds(pack, manifest); });
            timed("particles", [&] { bake::bakeParticles(pack, manifest); });
            timed("truetype", [&] { bake::bakeTrueTypeFonts(pack, manifest); });
            timed("credits", [&] { bake::bakeCredits(pack, manifest); });
        }
        // Gathering the characters happens inside the timed step, so its cost is part of the
        // printed font time. The text root is used nowhere else.
        if (options.withFont) {
            timed("font",
                  [&] { bake::bakeBitmapFonts(pack, manifest, bake::gatherCharacters(options.textRoot)); });
        }
        // Declared outside the lambda because timed throws away whatever a step returns. Finishing
        // comes after all the bake steps, and the summary below reads its report.
        bake::PackReport report;
        timed("stand-ins", [&] { report = pack.finish(); });

        // A few names say what is missing; the count says how much.
        constexpr std::size_t kListed = 12;
        // With 15 entries this prints 12 names and then "and 3 more"; with exactly 12 the extra
        // line is left out.
        for (std::size_t i = 0; i < report.fallbackEntries.size() && i < kListed; ++i)
            std::printf("assetbake: stand-in: %s\n", report.fallbackEntries[i].c_str());
        if (report.fallbackEntries.size() > kListed)
            std::printf("assetbake: stand-in: ... and %zu more\n", report.fallbackEntries.size() - kListed);
        std::printf("assetbake: %zu files written; stand-ins: %zu files, %zu sheet frames, %zu movements\n",
                    report.filesWritten, report.fallbackFiles, report.fallbackFrames,
                    report.fallbackMovements);
        for (const std::string& problem : report.problems)
            std::fprintf(stderr, "assetbake: error: %s\n", problem.c_str());
        return report.problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        // Manifest errors arrive here as well, with the "manifest: " prefix already in their text.
        std::fprintf(stderr, "assetbake: error: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "assetbake: error: unexpected failure\n");
        return 1;
    }
}
