// The output side of the asset baker: everything that lands in <build>/assets
// goes through a Pack. Paths are pack-relative with forward slashes, exactly as
// the game asks for them ("Anime/Hiyo_CHR/Hiyo_CHR.ExportJson").
//
// Every method of Pack is safe to call from several threads at once (the art
// step draws cats in parallel). Output must not depend on thread timing: write
// each file from exactly one place, and never derive a file from the order in
// which other threads finished.
//
// What the pack does for you:
//  - addSheet packs frames into one picture (deterministic packer),
//    writes the plist, and adds a labelled stand-in for any frame the manifest
//    lists for that sheet but the caller did not supply (counted as fallback);
//  - writeArmature writes the export and makes its movements agree with the
//    manifest (length, loop flag; a missing movement gets a still stand-in);
//  - finish() draws a labelled stand-in for every manifest file nobody wrote,
//    then checks the whole pack against the manifest.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "manifest.h"

namespace bake {

// Text made safe inside XML and HTML elements and attribute values.
std::string xmlEscape(const std::string& text);

// Pixels, straight alpha, row 0 at the top: RGBA8, or grey and alpha
// (two bytes a pixel) where `channels` is 2.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> rgba;
};

// An owned cairo image surface (CAIRO_FORMAT_ARGB32, premultiplied). Move-only.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);  // fully transparent
    static Surface fromImage(const Image& image);
    // Takes ownership of a surface the caller created (reference not added).
    static Surface adopt(cairo_surface_t* surface);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* get() const { return surface_; }
    int width() const;
    int height() const;
    explicit operator bool() const { return surface_ != nullptr; }
    // A deep copy (the same pixels in a new surface).
    Surface clone() const;
    // Straight-alpha RGBA (flushes the surface first).
    Image toImage() const;

private:
    cairo_surface_t* surface_ = nullptr;
};

// A cairo context drawing on a Surface; destroyed (and the surface flushed) at scope end.
class Canvas {
public:
    explicit Canvas(Surface& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    operator cairo_t*() const { return cr_; }

private:
    Surface& target_;
    cairo_t* cr_;
};

// One named picture of a sprite sheet.
struct Frame {
    std::string name;  // the frame name the game asks for, e.g. "btn_ok_on.png"
    Surface image;
};

// The armature export, mirroring the .ExportJson file. Keyframe values are
// relative to the bone's rest transform: x, y added (y up), rotation added
// (degrees clockwise), scale multiplied; tweened linearly. display -1 hides.
struct KeyframeDef {
    int frame = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    int display = 0;
};

struct BoneDef {
    std::string name;
    std::string parent;  // "" = root
    int z = 0;
    std::vector<std::string> displays;  // sprite frame names (must be in the export's sheets)
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct MovementDef {
    std::string name;
    int frames = 60;  // at 60 fps; take it from the manifest (pack.manifest())
    bool loop = false;
    std::map<std::string, std::vector<KeyframeDef>> tracks;  // bone -> keyframes sorted by frame
};

struct ArmatureDef {
    std::string name;
    std::vector<BoneDef> bones;
    std::vector<MovementDef> movements;
};

struct ArmatureExport {
    // Sheet plists relative to the export's directory ("Hiyo_CHR0.plist").
    // Empty = the sheets the manifest lists for this export.
    std::vector<std::string> sheets;
    std::vector<ArmatureDef> armatures;
};

// What finish() found. A clean pack has no problems.
struct PackReport {
    std::size_t filesWritten = 0;
    std::size_t fallbackFiles = 0;             // whole files drawn as labelled stand-ins
    std::size_t fallbackFrames = 0;            // sheet frames drawn as stand-ins inside real sheets
    std::size_t fallbackMovements = 0;         // movements added or corrected to match the manifest
    std::vector<std::string> fallbackEntries;  // sorted, for the log
    std::vector<std::string> problems;         // manifest entries still missing or broken
};

class Pack {
public:
    // `root` is the output directory (<build>/assets); created when missing.
    Pack(std::filesystem::path root, const Manifest& manifest);

    const Manifest& manifest() const { return manifest_; }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path fullPath(const std::string& path) const { return root_ / path; }

    // Pictures (.png). The surface is converted to straight alpha.
    void writePng(const std::string& path, const Surface& picture);
    void writePng(const std::string& path, const Image& picture);
    // Any file.
    void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void writeText(const std::string& path, std::string_view text);

    // A sprite sheet: frames packed unrotated into `pngPath`, the plist
    // written to `plistPath` (its textureFileName is pngPath's file name, so
    // both must share a directory). Frame names must be unique in a sheet;
    // frames the manifest lists but `frames` lacks get labelled stand-ins.
    // With FrameTrim::Trimmed each frame keeps only the part inside its
    // visible pixels' bounds plus one transparent pixel all round (the plist's
    // offset and sourceColorRect say where it sat), so a frame that is mostly
    // transparent takes little room; a sprite draws the same, since linear
    // filtering reads no further than that pixel.
    enum class FrameTrim { Whole, Trimmed };
    void addSheet(const std::string& plistPath, const std::string& pngPath, std::vector<Frame> frames,
                  FrameTrim trim = FrameTrim::Whole);
    // The same, with the manifest's picture name for that sheet (or plist -> .png).
    void addSheet(const std::string& plistPath, std::vector<Frame> frames);

    // Stores a picture wherever the manifest wants it under that name: as a
    // picture file (pictures list) and/or as a frame of the sheet that lists
    // the name (UI sheets). Frames gathered this way are packed into their
    // sheets by flushSheets() (finish() calls it). Do not mix this with
    // addSheet for the same sheet. Throws for a name the manifest lacks.
    void addPicture(const std::string& name, const Surface& picture);
    void flushSheets();

    // An armature export. Movements are made to agree with the manifest: its
    // length and loop flag win (a warning is printed when they differ), and a
    // listed movement that is missing gets a still stand-in. Keyframes of a
    // bone without pictures are written with display -1; of two keyframes at
    // one frame the later is kept (with a warning). Throws
    // std::invalid_argument for what the engine would refuse: a track of an
    // unknown bone, a display index past the bone's pictures, duplicate bone
    // names, a missing parent or a cycle.
    void writeArmature(const std::string& exportPath, const ArmatureExport& data);

    // True once `path` was written (by anyone).
    bool produced(const std::string& path) const;

    // Limits finish() to the files this run is responsible for (the baker can
    // run as two commands writing disjoint parts of one pack). Default: all.
    void setScope(std::function<bool(const std::string& path)> inScope);

    // Draws stand-ins for every manifest file not yet written, then checks
    // the pack against the manifest. Call once, after every step ran.
    PackReport finish();

    // A neutral labelled picture (used for stand-ins; handy for art debugging).
    static Surface labelledPicture(int width, int height, const std::string& label);

private:
    void recordWrite(const std::string& path);
    void noteFallback(const std::string& what, std::size_t PackReport::*counter);
    void writeFallbackFile(const std::string& path);
    void writeFallbackSheet(const SheetEntry& sheet);
    void writeFallbackExport(const ExportEntry& entry);
    void ensureParent(const std::string& path) const;

    std::filesystem::path root_;
    const Manifest& manifest_;
    mutable std::mutex mutex_;
    std::set<std::string> written_;
    // Frame names per written sheet plist (for checking armature displays).
    std::map<std::string, std::set<std::string>> sheetFrames_;
    // Display frames per written export, checked against its sheets in finish().
    std::map<std::string, std::set<std::string>> exportDisplays_;
    std::function<bool(const std::string&)> inScope_;
    // Frames handed to addPicture, by sheet plist, waiting for flushSheets().
    std::map<std::string, std::vector<Frame>> pendingFrames_;
    PackReport report_;
};

// Runs fn(0) .. fn(count - 1) on a few worker threads and waits for all.
// fn must only touch its own outputs. Exceptions are rethrown (the first one).
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& fn);

// Plist rectangle/size strings, shared by the writer and the tests.
std::string plistRect(int x, int y, int w, int h);  // "{{x,y},{w,h}}"
std::string plistSize(int w, int h);                // "{w,h}"

}  // namespace bake
