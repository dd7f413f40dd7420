/*
 * Turns the JSON manifest into a Manifest and answers lookups on it. Loading reads the file and
 * passes its text to parse, which fills the lists section by section; cats come last because they
 * expand name patterns into further sheets, frames and exports on top of what is already there. A
 * final validation then checks paths and cross-references over the finished lists. Bad content
 * ends in a runtime_error raised through one helper, so a caller gets either a complete manifest
 * or an exception. The lookups are linear searches that return pointers into the manifest's own
 * lists, or null.
 */
#include "manifest.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace bake {
namespace {

using nlohmann::json;

// Throws a runtime_error, which is not a json::exception, so messages raised inside parse's second
// try block pass its handler unchanged and keep their own wording.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("manifest: " + what);
}

// Keeps the trailing slash: "ui/a.png" gives "ui/", and a bare "a.png" gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns a reference into the given object, valid only as long as that JSON value lives. The
// object test comes first so that a list or number in the wrong place gets a message with its
// location.
const json& member(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) fail(where + ": missing \"" + key + "\"");
    return object.at(key);
}

std::string text(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        fail(where + ": \"" + key + "\" must be a non-empty string");
    return v.get<std::string>();
}

// A value of the wrong type counts as absent instead of raising an error, so use this only where
// an empty string is an acceptable answer.
std::string optionalText(const json& object, const char* key) {
    return object.contains(key) && object.at(key).is_string() ? object.at(key).get<std::string>()
                                                              : std::string();
}

// Without the key, w and h keep what the caller put there. The type and length tests must stay
// ahead of the get calls, which rely on the short-circuit to see only a pair of integers.
void readSize(const json& object, const char* key, int& w, int& h, const std::string& where) {
    if (!object.contains(key)) return;
    const json& v = object.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        v[0].get<int>() <= 0 || v[1].get<int>() <= 0)
        fail(where + ": \"" + key + "\" must be [width, height] in whole pixels");
    w = v[0].get<int>();
    h = v[1].get<int>();
}

// "{N}" -> the cat's number, "{ID}" -> the number its part pictures use.
std::string expand(std::string pattern, const std::string& number, const std::string& partsId) {
    // The number goes in first, then the parts id: "cat_{N}_{ID}" with "002" and "001" becomes
    // "cat_002_001".
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{N}", number}, {"{ID}", partsId}}) {
        // The search resumes behind the inserted text, so the loop would end even if a value
        // contained its own key.
        for (auto at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value.size()))
            pattern.replace(at, key.size(), value);
    }
    return pattern;
}

// Pads to at least three digits without cutting longer numbers: 7 gives "007" and 1000 gives
// "1000". The buffer has room for any 32-bit int.
std::string threeDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", n);
    return buffer;
}

// Keeps the order of the list and refuses an empty one. A movement name may occur once per list,
// though other armatures can use the same name.
std::vector<MovementEntry> readMovements(const json& list, const std::string& where) {
    if (!list.is_array() || list.empty()) fail(where + ": \"movements\" must be a non-empty list");
    std::vector<MovementEntry> out;
    std::set<std::string> seen;
    for (const json& m : list) {
        MovementEntry e;
        // The name is read first so that every later message about this movement can include it.
        e.name = text(m, "name", where);
        const json& frames = member(m, "frames", where + "/" + e.name);
        if (!frames.is_number_integer() || frames.get<int>() < 1)
            fail(where + "/" + e.name + ": \"frames\" must be a whole number of 60 fps frames, at least 1");
        e.frames = frames.get<int>();
        const json& loop = member(m, "loop", where + "/" + e.name);
        if (!loop.is_boolean()) fail(where + "/" + e.name + ": \"loop\" must be true or false");
        e.loop = loop.get<bool>();
        e.note = optionalText(m, "note");
        // The set takes a copy of the name, and this must happen before the entry is moved into
        // the list.
        if (!seen.insert(e.name).second) fail(where + ": movement " + e.name + " listed twice");
        out.push_back(std::move(e));
    }
    return out;
}

// Finds a sheet by its plist or appends an empty one. The png matters only for a new sheet; an
// existing one keeps its own. The returned reference dies with the next growth of the sheet list,
// so use it before adding another sheet.
SheetEntry& sheetFor(Manifest& m, const std::string& plist, const std::string& png) {
    for (SheetEntry& s : m.sheets)
        if (s.plist == plist) return s;
    m.sheets.push_back({plist, png, {}});
    return m.sheets.back();
}

// Expands the compact cat description into one cat and one export per name, plus the sheets and
// frames they need. It expects the sheets section to be loaded already, because the collection
// sheet must be found there.
void readCats(const json& cats, Manifest& m) {
    const std::string where = "cats";
    const json& names = member(cats, "names", where);
    if (!names.is_array() || names.empty()) fail("cats: \"names\" must list every cat");
    std::set<int> limited;
    // Indexes count from 0, so ten names allow 0 to 9. Repeated indexes do no harm, as they fall
    // together in the set.
    for (const json& i : member(cats, "limited", where)) {
        if (!i.is_number_integer() || i.get<int>() < 0 || i.get<int>() >= static_cast<int>(names.size()))
            fail("cats: \"limited\" holds an index outside the cat list");
        limited.insert(i.get<int>());
    }
    const std::string exportPattern = text(cats, "export", where);
    const std::string sheetPattern = text(cats, "sheet", where);
    const std::string sheetPngPattern = text(cats, "sheetPng", where);
    const std::string armaturePattern = text(cats, "armature", where);
    const std::string collectionPattern = text(cats, "collectionFrame", where);
    m.collectionSheet = text(cats, "collectionSheet", where);
    std::vector<std::string> partPatterns;
    // A pattern that is not a string makes get throw a json exception, which parse reports as an
    // unexpected value.
    for (const json& p : member(cats, "partFrames", where)) partPatterns.push_back(p.get<std::string>());
    int collectionW = 0, collectionH = 0, partW = 0, partH = 0;
    readSize(cats, "collectionSize", collectionW, collectionH, where);
    readSize(cats, "partSize", partW, partH, where);
    // Read once and copied into every cat's armature, so all cats have the same movements.
    const std::vector<MovementEntry> movements = readMovements(member(cats, "movements", where), where);

    // An index, not a pointer: the per-cat sheets are appended to the same list.
    std::size_t collection = m.sheets.size();
    // The index stays at the list's size when nothing matches, and the next check turns that into
    // an error.
    for (std::size_t k = 0; k < m.sheets.size(); ++k)
        if (m.sheets[k].plist == m.collectionSheet) collection = k;
    if (collection == m.sheets.size())
        fail("cats: the collection sheet " + m.collectionSheet + " is not among the sheets");

    // Carries the pairing from one name to the next. Five names with index 2 limited come out as
    // base, evolved, limited, base, evolved. With index 1 limited instead, the base form at 0 has
    // no partner and loading fails.
    bool previousWasBase = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        CatEntry cat;
        cat.index = static_cast<int>(i);
        cat.number = threeDigits(cat.index + 1);
        cat.name = names[i].get<std::string>();
        // A base form is always followed by its evolved form.
        if (limited.count(cat.index)) {
            // The flag can be set only after an earlier pass, so i is at least 1 here and i - 1
            // does not wrap around.
            if (previousWasBase)
                fail("cats: base form " + std::to_string(i - 1) + " is not followed by its evolved form");
            cat.form = CatEntry::Form::Limited;
            previousWasBase = false;
        } else if (previousWasBase) {
            cat.form = CatEntry::Form::Evolved;
            previousWasBase = false;
        } else {
            cat.form = CatEntry::Form::Base;
            previousWasBase = true;
        }
        // Numbers are index + 1, so an evolved form's own index is the number of the base form
        // before it. The cat at index 1 has number "002" but id "001", which makes its "{ID}"
        // patterns point at the base form's pictures.
        cat.animeId = cat.form == CatEntry::Form::Evolved ? threeDigits(cat.index) : cat.number;
        cat.exportPath = expand(exportPattern, cat.number, cat.animeId);
        cat.sheetPlist = expand(sheetPattern, cat.number, cat.animeId);
        cat.sheetPng = expand(sheetPngPattern, cat.number, cat.animeId);
        cat.armature = expand(armaturePattern, cat.number, cat.animeId);
        cat.collectionFrame = expand(collectionPattern, cat.number, cat.animeId);
        for (const std::string& p : partPatterns)
            cat.partFrames.push_back(expand(p, cat.number, cat.animeId));
        // These stay 0 when the manifest gives no size for them.
        cat.collectionWidth = collectionW;
        cat.collectionHeight = collectionH;
        cat.partWidth = partW;
        cat.partHeight = partH;

        // Every cat gets a collection frame, evolved forms included. The sheet is reached by index
        // afresh on each pass, since the call below may have moved the whole list.
        m.sheets[collection].frames.push_back(
            {cat.collectionFrame, collectionW, collectionH, "collection picture of " + cat.name});
        // The draw shows part pictures of base and limited cats only (evolved
        // forms come from evolution, never from a draw), so an evolved form's
        // sheet does not repeat its base form's: one sheet owns each frame name.
        SheetEntry& sheet = sheetFor(m, cat.sheetPlist, cat.sheetPng);
        // An evolved form's sheet is still created and used by its export; it just receives no
        // part frames here.
        if (cat.form != CatEntry::Form::Evolved)
            for (const std::string& part : cat.partFrames)
                sheet.frames.push_back({part, partW, partH, "part picture of " + cat.name});
        ExportEntry e;
        e.path = cat.exportPath;
        e.sheets = {cat.sheetPlist};
        e.armatures.push_back({cat.armature, movements});
        e.cat = cat.index;
        m.exports.push_back(std::move(e));
        // The cat is moved last because the frames and the export above still read its fields.
        m.cats.push_back(std::move(cat));
    }
    // Inside the loop a missing evolved form shows only when a limited cat follows. Three names
    // without limited ones give base, evolved, base, and the open pair is found here.
    if (previousWasBase) fail("cats: the last base form has no evolved form");
}

// Runs on the finished lists, so an entry may refer to one that stands later in the JSON. It stops
// at the first violation.
void validate(const Manifest& m) {
    std::set<std::string> files;
    // All kinds of files share one set, so a sound and a picture cannot claim the same path. Two
    // dots are refused anywhere in the path, even in a name such as "a..b.png".
    const auto addFile = [&files](const std::string& path) {
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos ||
            path.find('\\') != std::string::npos)
            fail("\"" + path + "\" is not a plain pack-relative path");
        if (!files.insert(path).second) fail("\"" + path + "\" is listed twice");
    };
    for (const PictureEntry& p : m.pictures) addFile(p.path);
    for (const SheetEntry& s : m.sheets) {
        addFile(s.plist);
        addFile(s.png);
        if (directoryOf(s.plist) != directoryOf(s.png))
            fail("sheet " + s.plist + " and its picture " + s.png + " must share a folder");
        // The set is new for each sheet: a frame name must be unique within its sheet, but this
        // check lets two sheets hold the same name.
        std::set<std::string> names;
        for (const PictureEntry& f : s.frames)
            if (!names.insert(f.path).second) fail("frame " + f.path + " appears twice in " + s.plist);
    }
    for (const ExportEntry& e : m.exports) {
        addFile(e.path);
        // Both places in this code that fill an export also add the sheets it names, so this
        // guards the rule against later changes to them.
        for (const std::string& plist : e.sheets)
            if (!m.sheet(plist)) fail(e.path + " uses the sheet " + plist + " that is not listed");
    }
    // A character map is itself one of the listed pictures. Adding its path again would be
    // reported as a duplicate, so it is looked up instead.
    for (const FontEntry& f : m.fonts)
        if (f.kind != FontEntry::Kind::CharMap)
            addFile(f.path);
        else if (!m.picture(f.path))
            fail("character map " + f.path + " must be listed as a picture too");
    for (const ParticleEntry& p : m.particles) {
        addFile(p.path);
        // An empty texture means the particle names none. A named one has been added with the
        // pictures already, hence the lookup and no second addFile.
        if (!p.texture.empty() && !m.picture(p.texture))
            fail("particle texture " + p.texture + " must be listed as a picture");
    }
    for (const SoundEntry& s : m.sounds) addFile(s.path);
    for (const std::string& t : m.texts) addFile(t);
}

}  // namespace

// Names are unique within a list built by readMovements, so the first match is the only one there.
const MovementEntry* ArmatureEntry::movement(const std::string& wanted) const {
    for (const MovementEntry& m : movements)
        if (m.name == wanted) return &m;
    return nullptr;
}

// Reads in binary mode so that no line endings are translated. An empty file gives an empty
// string, which parse rejects as invalid JSON.
Manifest Manifest::load(const std::string& jsonPath) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) throw std::runtime_error("manifest: cannot read " + jsonPath);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

Manifest Manifest::parse(const std::string& jsonText) {
    json doc;
    // Syntax errors get their own handler so the message can tell broken JSON from valid JSON with
    // a wrong value in it.
    try {
        doc = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        fail(std::string("not valid JSON: ") + e.what());
    }
    // If the document is not an object, optionalText yields an empty string and loading stops
    // here, before the code below indexes it by key.
    if (optionalText(doc, "format") != "purrlux-asset-manifest")
        fail("\"format\" must be \"purrlux-asset-manifest\"");
    if (!doc.contains("version") || doc["version"] != 1) fail("unsupported \"version\" (this baker reads 1)");

    Manifest m;
    try {
        // A missing section counts as an empty list. The value call returns a copy, which the
        // range-based loop keeps alive until it ends.
        for (const json& p : doc.value("pictures", json::array())) {
            PictureEntry e;
            e.path = text(p, "path", "pictures");
            readSize(p, "size", e.width, e.height, "pictures/" + e.path);
            e.note = optionalText(p, "note");
            m.pictures.push_back(std::move(e));
        }
        // Must run before the armatures and cats, which look for existing sheets by plist and
        // would otherwise create empty ones first.
        for (const json& s : doc.value("sheets", json::array())) {
            SheetEntry e;
            e.plist = text(s, "plist", "sheets");
            e.png = text(s, "png", "sheets/" + e.plist);
            for (const json& f : s.value("frames", json::array())) {
                PictureEntry frame;
                frame.path = text(f, "name", "sheets/" + e.plist);
                readSize(f, "size", frame.width, frame.height, e.plist + "/" + frame.path);
                frame.note = optionalText(f, "note");
                e.frames.push_back(std::move(frame));
            }
            m.sheets.push_back(std::move(e));
        }
        for (const json& a : doc.value("armatures", json::array())) {
            ExportEntry e;
            e.path = text(a, "export", "armatures");
            for (const json& s : member(a, "sheets", e.path)) {
                const std::string plist = text(s, "plist", e.path);
                const std::string png = text(s, "png", e.path);
                // A sheet named only by an export is added without frames. If it is already
                // listed, its frames and png stand and the png given here is ignored.
                if (!m.sheet(plist)) m.sheets.push_back({plist, png, {}});
                e.sheets.push_back(plist);
            }
            for (const json& arm : member(a, "armatures", e.path)) {
                ArmatureEntry entry;
                entry.name = text(arm, "name", e.path);
                entry.movements = readMovements(member(arm, "movements", e.path + "/" + entry.name),
                                                e.path + "/" + entry.name);
                e.armatures.push_back(std::move(entry));
            }
            m.exports.push_back(std::move(e));
        }
        // The kind decides which further keys are read: a TrueType font must have a source, and a
        // character map needs a first character and may give a cell size.
        for (const json& f : doc.value("fonts", json::array())) {
            FontEntry e;
            e.path = text(f, "path", "fonts");
            const std::string kind = text(f, "kind", "fonts/" + e.path);
            if (kind == "bmfont") {
                e.kind = FontEntry::Kind::BitmapFont;
            } else if (kind == "truetype") {
                e.kind = FontEntry::Kind::TrueType;
                e.source = text(f, "source", "fonts/" + e.path);
            } else if (kind == "charmap") {
                e.kind = FontEntry::Kind::CharMap;
                readSize(f, "cell", e.cellWidth, e.cellHeight, "fonts/" + e.path);
                const std::string first = text(f, "first", "fonts/" + e.path);
                // The size counts bytes, so a character such as "é", two bytes in UTF-8, is
                // refused. One remaining byte is plain ASCII, and the cast cannot meet a negative
                // char.
                if (first.size() != 1) fail("fonts/" + e.path + ": \"first\" must be one ASCII character");
                e.firstChar = static_cast<char32_t>(first[0]);
            } else {
                fail("fonts/" + e.path + ": unknown kind \"" + kind + "\" (bmfont, truetype or charmap)");
            }
            m.fonts.push_back(std::move(e));
        }
        for (const json& p : doc.value("particles", json::array()))
            m.particles.push_back(
                {text(p, "path", "particles"), optionalText(p, "texture"), optionalText(p, "note")});
        for (const json& s : doc.value("sounds", json::array())) {
            SoundEntry e;
            e.path = text(s, "path", "sounds");
            const std::string kind = text(s, "kind", "sounds/" + e.path);
            // Unknown kinds are refused before the conversion below, which would otherwise take
            // anything but "music" for an effect.
            if (kind != "effect" && kind != "music")
                fail("sounds/" + e.path + ": kind must be effect or music");
            e.kind = kind == "music" ? SoundEntry::Kind::Music : SoundEntry::Kind::Effect;
            e.note = optionalText(s, "note");
            m.sounds.push_back(std::move(e));
        }
        // Only the type is checked here; empty or malformed paths are left to validate.
        for (const json& t : doc.value("texts", json::array())) m.texts.push_back(t.get<std::string>());
        if (doc.contains("cats")) readCats(doc["cats"], m);
    } catch (const json::exception& e) {
        fail(std::string("unexpected value: ") + e.what());
    }
    // Stays after every section, cats included, so that the generated sheets and exports are
    // checked like the listed ones.
    validate(m);
    return m;
}

// The pointer becomes invalid when the sheet list grows. While parse is still adding sheets, it
// uses the result only to test for null.
const SheetEntry* Manifest::sheet(const std::string& plist) const {
    for (const SheetEntry& s : sheets)
        if (s.plist == plist) return &s;
    return nullptr;
}

// Export paths are unique after validation, so at most one entry can match.
const ExportEntry* Manifest::exportEntry(const std::string& path) const {
    for (const ExportEntry& e : exports)
        if (e.path == path) return &e;
    return nullptr;
}

// Searches the standalone pictures only; frames inside sheets are not found here.
const PictureEntry* Manifest::picture(const std::string& path) const {
    for (const PictureEntry& p : pictures)
        if (p.path == path) return &p;
    return nullptr;
}

// The set returns each path once and in sorted order, whatever the order in the JSON. That matters
// for character maps and particle textures, which are listed as pictures too and would otherwise
// appear twice.
std::vector<std::string> Manifest::allFiles() const {
    std::set<std::string> files;
    for (const PictureEntry& p : pictures) files.insert(p.path);
    for (const SheetEntry& s : sheets) {
        files.insert(s.plist);
        files.insert(s.png);
    }
    for (const ExportEntry& e : exports) files.insert(e.path);
    for (const FontEntry& f : fonts) files.insert(f.path);
    for (const ParticleEntry& p : particles) {
        files.insert(p.path);
        if (!p.texture.empty()) files.insert(p.texture);
    }
    for (const SoundEntry& s : sounds) files.insert(s.path);
    files.insert(texts.begin(), texts.end());
    return {files.begin(), files.end()};
}

}  // namespace bake
