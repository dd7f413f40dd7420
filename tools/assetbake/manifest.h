// The asset manifest: every file of the pack by the exact path the game asks
// for, loaded from assets/manifest.json. Per-cat entries are written there as
// one rule plus the list of cats; load() expands them, so everything below is
// concrete (271 cats -> 271 exports, 271 collection frames, ...).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bake {

// A picture or a sheet frame. width/height are the intended size in pixels
// (0 = not fixed: the artist chooses). `note` says what it shows.
struct PictureEntry {
    std::string path;  // pack-relative ("bg1.png"); for sheet frames the frame name
    int width = 0;
    int height = 0;
    std::string note;
};

struct SheetEntry {
    std::string plist;  // pack-relative, e.g. "sub.plist"
    std::string png;    // pack-relative, e.g. "sub.png"
    std::vector<PictureEntry> frames;
};

struct MovementEntry {
    std::string name;
    int frames = 60;  // length at 60 fps
    bool loop = false;
    std::string note;
};

struct ArmatureEntry {
    std::string name;
    std::vector<MovementEntry> movements;
    const MovementEntry* movement(const std::string& name) const;
};

struct ExportEntry {
    std::string path;                 // ".../X.ExportJson"
    std::vector<std::string> sheets;  // plist paths (pack-relative) of the sheets it uses
    std::vector<ArmatureEntry> armatures;
    int cat = -1;  // the cat index for per-cat exports, else -1
};

struct FontEntry {
    enum class Kind { BitmapFont, TrueType, CharMap };
    std::string path;
    Kind kind = Kind::BitmapFont;
    int cellWidth = 0, cellHeight = 0;  // char maps
    char32_t firstChar = U'0';          // char maps
    std::string source;                 // TrueType: the system font file copied under `path`
};

struct ParticleEntry {
    std::string path;     // ".plist"
    std::string texture;  // pack-relative picture the description names
    std::string note;
};

struct SoundEntry {
    enum class Kind { Effect, Music };
    std::string path;  // ".wav" or ".mp3"
    Kind kind = Kind::Effect;
    std::string note;
};

// One of the game's cats.
struct CatEntry {
    int index = 0;        // 0 .. 270
    std::string number;   // "001" .. "271": names the export and the collection frame
    std::string animeId;  // names the part pictures; evolved forms share their base form's
    // Base forms evolve into the entry right after them; limited cats stand
    // alone. (Which base forms are rare is the game catalogue's business.)
    enum class Form { Base, Evolved, Limited };
    Form form = Form::Base;
    std::string name;             // display name (Japanese)
    std::string exportPath;       // "neko/Neko_CHR001/Neko_CHR001.ExportJson"
    std::string sheetPlist;       // "neko/Neko_CHR001/Neko_CHR0010.plist"
    std::string sheetPng;         // "neko/Neko_CHR001/Neko_CHR0010.png"
    std::string armature;         // "Neko_CHR001"
    std::string collectionFrame;  // "ss001.png"
    // "neko001_r.png", "neko001_y1.png", "neko001_y2.png": in the cat's own
    // sheet for base and limited forms; an evolved form names its base
    // form's, which live in the base form's sheet.
    std::vector<std::string> partFrames;
    // Sizes the collection picture and the part pictures are meant to have.
    int collectionWidth = 0, collectionHeight = 0;
    int partWidth = 0, partHeight = 0;
};

struct Manifest {
    std::vector<PictureEntry> pictures;  // stand-alone picture files
    std::vector<SheetEntry> sheets;      // every sheet incl. armature sheets and per-cat sheets
    std::vector<ExportEntry> exports;    // every armature export incl. the per-cat ones
    std::vector<FontEntry> fonts;
    std::vector<ParticleEntry> particles;
    std::vector<SoundEntry> sounds;
    std::vector<std::string> texts;  // other files, e.g. "html/copyright.html"
    std::vector<CatEntry> cats;
    // Where the collection frames ("ss" + number + ".png") live.
    std::string collectionSheet;

    // Throws std::runtime_error with a clear message on a bad file.
    static Manifest load(const std::string& jsonPath);
    // Also throws on a bad manifest (duplicate files, frames that clash, a
    // sheet whose picture lies in another folder, ...).
    static Manifest parse(const std::string& jsonText);

    const SheetEntry* sheet(const std::string& plist) const;
    const ExportEntry* exportEntry(const std::string& path) const;
    const PictureEntry* picture(const std::string& path) const;
    // Every pack-relative file the manifest implies (pictures, plists, sheet
    // pictures, exports, fonts incl. their pages, particles, sounds, texts), sorted.
    std::vector<std::string> allFiles() const;
};

}  // namespace bake
