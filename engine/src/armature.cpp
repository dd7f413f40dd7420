// Skeletal animations: the export parser, the data manager that registers
// exports and their sheets, and the Armature node that plays movements.
//
// Time is kept in double seconds. A movement of n frames lasts exactly n/60 s
// of frame time (within 1e-6 s), so a step machine waiting for its Complete
// advances on a predictable frame whatever the frame rate.
#include "px/armature.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "px/engine.h"

namespace px {

namespace {

using Json = nlohmann::json;

// Added to the playing time before comparing it with the length, so a sum of frame times that
// lands a hair short still ends the movement on the expected frame.
constexpr double kTimeEpsilon = 1e-6;
// Turns playing time into a keyframe position: 0.25 s is frame 15.
constexpr double kFramesPerSecond = 60.0;
// The messages in readExport spell out this name and the version as text, so they must be changed
// together with these two constants.
constexpr const char* kFormatName = "purrlux-armature";
constexpr int kFormatVersion = 1;
// What a movement lasts when its armature or its own data is unknown: long
// enough to be seen, short enough that a step machine waiting on it goes on.
constexpr double kUnknownMovementSeconds = 1.0;

// ---- reading the export -------------------------------------------------------
//
// Every reader takes the place it reads from ("armature \"X\", bone \"y\"") so
// an error names exactly what is wrong; the first error wins.

class ExportReader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader and start empty,
    // since a non-empty string counts as an error already recorded.
    explicit ExportReader(std::string& error) : error_(error) {}

    // Returns false so that a reader can report and leave in one statement. Later failures keep
    // the first message.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where.empty() ? what : where + ": " + what;
        return false;
    }

    // Optional members keep `out` when absent; present ones must have the right type.
    bool number(const Json& object, const char* key, const std::string& where, float& out) {
        // An absent key is a success that leaves the default already in `out`.
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return fail(where, quoted(key) + " must be a number");
        const double value = it->get<double>();
        if (!std::isfinite(value)) return fail(where, quoted(key) + " must be finite");
        out = static_cast<float>(value);
        return true;
    }

    bool integer(const Json& object, const char* key, const std::string& where, int& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return fail(where, quoted(key) + " must be a whole number");
        const double value = it->get<double>();
        // A number written as 3.0 passes, while 2.5 does not. The range is tested before the cast
        // because converting a double outside int's range is undefined.
        if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)
            return fail(where, quoted(key) + " must be a whole number");
        out = static_cast<int>(value);
        return true;
    }

    bool boolean(const Json& object, const char* key, const std::string& where, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        // The numbers 0 and 1 are not taken as booleans.
        if (!it->is_boolean()) return fail(where, quoted(key) + " must be true or false");
        out = it->get<bool>();
        return true;
    }

    bool text(const Json& object, const char* key, const std::string& where, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_string()) return fail(where, quoted(key) + " must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool requiredText(const Json& object, const char* key, const std::string& where, std::string& out) {
        // text() accepts an absent key, so presence is tested first; missing, mistyped and empty
        // values each get their own message.
        if (!object.contains(key)) return fail(where, "missing " + quoted(key));
        if (!text(object, key, where, out)) return false;
        if (out.empty()) return fail(where, quoted(key) + " must not be empty");
        return true;
    }

    // An optional array member; `out` points at it or stays null.
    bool array(const Json& object, const char* key, const std::string& where, const Json*& out) {
        // Null lets the caller tell an absent array from an empty one.
        out = nullptr;
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_array()) return fail(where, quoted(key) + " must be an array");
        // Points into the parsed document, so it is usable while that document lives.
        out = &*it;
        return true;
    }

    bool strings(const Json& object, const char* key, const std::string& where,
                 std::vector<std::string>& out) {
        const Json* list = nullptr;
        if (!array(object, key, where, list)) return false;
        if (!list) return true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& item = (*list)[i];
            // The type test comes first because get<std::string>() throws on other types.
            if (!item.is_string() || item.get<std::string>().empty())
                return fail(where, quoted(key) + "[" + std::to_string(i) + "] must be a non-empty string");
            out.push_back(item.get<std::string>());
        }
        return true;
    }

    static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

private:
    std::string& error_;
};

bool readBone(ExportReader& in, const Json& json, const std::string& where, BoneData& bone) {
    if (!json.is_object()) return in.fail(where, "a bone must be an object");
    // The name is read first so that errors in the remaining members can mention it.
    if (!in.requiredText(json, "name", where, bone.name)) return false;
    const std::string here = where + " (bone " + ExportReader::quoted(bone.name) + ")";
    // The && chain stops at the first bad member; absent ones keep the defaults of BoneData.
    return in.text(json, "parent", here, bone.parent) && in.integer(json, "z", here, bone.z) &&
           in.strings(json, "displays", here, bone.displays) && in.number(json, "x", here, bone.position.x) &&
           in.number(json, "y", here, bone.position.y) && in.number(json, "rotation", here, bone.rotation) &&
           in.number(json, "scaleX", here, bone.scaleX) && in.number(json, "scaleY", here, bone.scaleY);
}

// Needs the bone the track belongs to, because a display index is checked against that bone's own
// list.
bool readKeyframe(ExportReader& in, const Json& json, const std::string& where, const BoneData& bone,
                  BoneKeyframe& key) {
    if (!json.is_object()) return in.fail(where, "a keyframe must be an object");
    if (!json.contains("frame")) return in.fail(where, "missing \"frame\"");
    if (!(in.integer(json, "frame", where, key.frame) && in.number(json, "x", where, key.position.x) &&
          in.number(json, "y", where, key.position.y) && in.number(json, "rotation", where, key.rotation) &&
          in.number(json, "scaleX", where, key.scaleX) && in.number(json, "scaleY", where, key.scaleY) &&
          in.number(json, "opacity", where, key.opacity) &&
          in.integer(json, "display", where, key.displayIndex)))
        return false;
    if (key.frame < 0) return in.fail(where, "\"frame\" must not be negative");
    if (key.opacity < 0 || key.opacity > 255) return in.fail(where, "\"opacity\" must be within 0..255");
    // Made signed so that comparing with -1 works. With 3 displays, -1 (draw nothing), 0, 1 and 2
    // are accepted and 3 is refused. Later code indexes the display frames with this value
    // unchecked.
    const int displays = static_cast<int>(bone.displays.size());
    if (key.displayIndex < -1 || key.displayIndex >= displays)
        return in.fail(where, "\"display\" " + std::to_string(key.displayIndex) +
                                  " is not -1 or an index below " + std::to_string(displays));
    return true;
}

// The pointer leads into armature.bones, so it holds until that vector changes. Null means no such
// bone.
const BoneData* findBone(const ArmatureData& armature, const std::string& name) {
    for (const BoneData& bone : armature.bones)
        if (bone.name == name) return &bone;
    return nullptr;
}

// The armature's bones must already be read, since each track is matched to a bone by name.
bool readMovement(ExportReader& in, const Json& json, const std::string& where, const ArmatureData& armature,
                  MovementData& movement) {
    if (!json.is_object()) return in.fail(where, "a movement must be an object");
    if (!in.requiredText(json, "name", where, movement.name)) return false;
    const std::string here = where + " (movement " + ExportReader::quoted(movement.name) + ")";
    if (!json.contains("frames")) return in.fail(here, "missing \"frames\"");
    if (!in.integer(json, "frames", here, movement.frames) || !in.boolean(json, "loop", here, movement.loop))
        return false;
    // At least one frame gives the movement a length above zero, which the lap loop in
    // stepAnimation needs to come to an end.
    if (movement.frames < 1) return in.fail(here, "\"frames\" must be at least 1");

    const auto tracks = json.find("tracks");
    // A movement without tracks is allowed; its bones stay in their rest pose for its length.
    if (tracks == json.end()) return true;
    if (!tracks->is_object()) return in.fail(here, "\"tracks\" must be an object of bone name to keyframes");
    for (const auto& [boneName, keys] : tracks->items()) {
        const std::string trackWhere = here + ", track " + ExportReader::quoted(boneName);
        const BoneData* bone = findBone(armature, boneName);
        if (!bone) return in.fail(trackWhere, "no bone of that name");
        if (!keys.is_array()) return in.fail(trackWhere, "keyframes must be an array");
        // The entry is made even for an empty keyframe list, which sampleTrack answers with a
        // default keyframe.
        std::vector<BoneKeyframe>& track = movement.tracks[boneName];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            BoneKeyframe key;
            if (!readKeyframe(in, keys[k], trackWhere + ", keyframe " + std::to_string(k), *bone, key))
                return false;
            track.push_back(key);
        }
        // The export may list keyframes in any order, but sampleTrack's binary search needs them
        // ascending.
        std::stable_sort(track.begin(), track.end(),
                         [](const BoneKeyframe& a, const BoneKeyframe& b) { return a.frame < b.frame; });
        // After sorting, equal frames are neighbours, so comparing adjacent pairs finds any
        // duplicate.
        for (std::size_t k = 1; k < track.size(); ++k)
            if (track[k].frame == track[k - 1].frame)
                return in.fail(trackWhere, "two keyframes at frame " + std::to_string(track[k].frame));
    }
    return true;
}

// Parents must exist and the bones must form a forest (no cycles).
bool checkHierarchy(ExportReader& in, const ArmatureData& armature, const std::string& where) {
    // Parents and tracks refer to bones by name, so a repeated name would make them ambiguous.
    // Each bone is compared with those before it.
    for (std::size_t i = 0; i < armature.bones.size(); ++i) {
        const BoneData& bone = armature.bones[i];
        for (std::size_t j = 0; j < i; ++j)
            if (armature.bones[j].name == bone.name)
                return in.fail(where, "two bones named " + ExportReader::quoted(bone.name));
    }
    for (const BoneData& bone : armature.bones) {
        // Walks from each bone up to its root, which has an empty parent name.
        const BoneData* up = &bone;
        for (std::size_t depth = 0; !up->parent.empty(); ++depth) {
            const BoneData* parent = findBone(armature, up->parent);
            if (!parent)
                return in.fail(
                    where + ", bone " + ExportReader::quoted(up->name),
                    "parent " + ExportReader::quoted(up->parent) + " is not a bone of this armature");
            // In a forest of n bones a walk takes at most n - 1 steps, so a step numbered n means
            // a bone was met twice. With two bones that are each other's parent, depths 0 and 1
            // pass and depth 2 fails.
            if (depth >= armature.bones.size())
                return in.fail(where + ", bone " + ExportReader::quoted(bone.name),
                               "its parents form a cycle");
            up = parent;
        }
    }
    return true;
}

// The order matters: bones, then the hierarchy check, then movements, whose tracks look the bones
// up.
bool readArmature(ExportReader& in, const Json& json, const std::string& where, ArmatureData& armature) {
    if (!json.is_object()) return in.fail(where, "an armature must be an object");
    if (!in.requiredText(json, "name", where, armature.name)) return false;
    // Once the name is known, messages use it in place of the array index.
    const std::string here = "armature " + ExportReader::quoted(armature.name);

    const Json* bones = nullptr;
    if (!in.array(json, "bones", here, bones)) return false;
    if (bones) {
        for (std::size_t i = 0; i < bones->size(); ++i) {
            BoneData bone;
            if (!readBone(in, (*bones)[i], here + ", bones[" + std::to_string(i) + "]", bone)) return false;
            armature.bones.push_back(std::move(bone));
        }
    }
    if (!checkHierarchy(in, armature, here)) return false;

    const Json* movements = nullptr;
    if (!in.array(json, "movements", here, movements)) return false;
    if (movements) {
        for (std::size_t i = 0; i < movements->size(); ++i) {
            MovementData movement;
            if (!readMovement(in, (*movements)[i], here + ", movements[" + std::to_string(i) + "]", armature,
                              movement))
                return false;
            // Looked up before the new movement is added, so a match must be an earlier one.
            if (armature.movement(movement.name))
                return in.fail(here, "two movements named " + ExportReader::quoted(movement.name));
            armature.movements.push_back(std::move(movement));
        }
    }
    return true;
}

// Format and version are settled before anything else is read, so an export of another kind is
// refused for that reason and not for some odd member.
bool readExport(const Json& root, std::vector<ArmatureData>& armatures, std::vector<std::string>& sheets,
                std::string& error) {
    ExportReader in(error);
    if (!root.is_object()) return in.fail("", "the export must be a JSON object");
    std::string format;
    if (!root.contains("format")) return in.fail("", "missing \"format\" (expected \"purrlux-armature\")");
    if (!in.text(root, "format", "", format)) return false;
    if (format != kFormatName)
        return in.fail("", "\"format\" is \"" + format + "\", expected \"purrlux-armature\"");
    int version = 0;
    if (!root.contains("version")) return in.fail("", "missing \"version\"");
    if (!in.integer(root, "version", "", version)) return false;
    if (version != kFormatVersion)
        return in.fail("",
                       "unsupported version " + std::to_string(version) + " (this engine reads version 1)");
    if (!in.strings(root, "sheets", "", sheets)) return false;

    const Json* list = nullptr;
    if (!in.array(root, "armatures", "", list)) return false;
    // Unlike bones and movements, this array is required, though it may be empty.
    if (!list) return in.fail("", "missing \"armatures\"");
    for (std::size_t i = 0; i < list->size(); ++i) {
        ArmatureData armature;
        if (!readArmature(in, (*list)[i], "armatures[" + std::to_string(i) + "]", armature)) return false;
        for (const ArmatureData& earlier : armatures)
            if (earlier.name == armature.name)
                return in.fail("", "two armatures named " + ExportReader::quoted(armature.name));
        armatures.push_back(std::move(armature));
    }
    return true;
}

// ---- posing ---------------------------------------------------------------------

// translate * rotate (clockwise degrees) * scale, the same convention as Node.
Affine boneTransform(Vec2 position, float rotation, float scaleX, float scaleY) {
    // Most bones of a pose are not turned: skip the trigonometry (exactly what it would give).
    float cosR = 1.f, sinR = 0.f;
    // The test is exact on purpose: even a tiny angle goes through the full calculation.
    if (rotation != 0.f) {
        const double radians = static_cast<double>(rotation) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    // Scale is applied before rotation, so scaleX multiplies the first pair and scaleY the second.
    // At 90 degrees and scale 1 the four factors are about 0, -1, 1, 0.
    return {cosR * scaleX, -sinR * scaleX, sinR * scaleY, cosR * scaleY, position.x, position.y};
}

// The keyframe values at `frame`: linear between keyframes, held before the
// first and after the last. The display switches at a keyframe, not between.
BoneKeyframe sampleTrack(const std::vector<BoneKeyframe>& track, double frame) {
    // The default keyframe stands for no change to the bone, as in refreshPose for a bone without
    // a track.
    if (track.empty()) return {};
    // Finds the first keyframe strictly later than `frame`. One lying exactly on it therefore
    // becomes `a` with t = 0, and its display takes effect on that very frame.
    const auto after = std::upper_bound(track.begin(), track.end(), frame,
                                        [](double f, const BoneKeyframe& k) { return f < k.frame; });
    if (after == track.begin()) return track.front();
    if (after == track.end()) return track.back();
    const BoneKeyframe& a = *(after - 1);
    const BoneKeyframe& b = *after;
    // The divisor is above zero, because a.frame <= frame < b.frame here. Keys at 10 and 20
    // sampled at 12.5 give t = 0.25.
    const auto t = static_cast<float>((frame - a.frame) / (b.frame - a.frame));
    const auto lerp = [t](float from, float to) { return from + (to - from) * t; };
    // Copying `a` is what holds its display until the next keyframe; the fields that blend are
    // overwritten below.
    BoneKeyframe out = a;
    out.position = {lerp(a.position.x, b.position.x), lerp(a.position.y, b.position.y)};
    // Angles blend as plain numbers, with no short way round: keys of 0 and 720 make two full
    // turns.
    out.rotation = lerp(a.rotation, b.rotation);
    out.scaleX = lerp(a.scaleX, b.scaleX);
    out.scaleY = lerp(a.scaleY, b.scaleY);
    out.opacity = lerp(a.opacity, b.opacity);
    return out;
}

}  // namespace

// ---- data -----------------------------------------------------------------------

const MovementData* ArmatureData::movement(const std::string& name) const {
    // Returns a pointer into `movements`, valid while the armature's data lives, or null for an
    // unknown name.
    for (const MovementData& m : movements)
        if (m.name == name) return &m;
    return nullptr;
}

bool parseArmatureExport(const std::string& json, std::vector<ArmatureData>& armatures,
                         std::vector<std::string>& sheetPlists, std::string& error) {
    // The results are replaced, not added to, and the error must be empty for the reader to record
    // its first message.
    armatures.clear();
    sheetPlists.clear();
    error.clear();
    bool ok = false;
    try {
        // The document lives only inside this block; the readers copy what they need out of it.
        const Json root = Json::parse(json);
        ok = readExport(root, armatures, sheetPlists, error);
    } catch (const Json::exception& e) {
        // Parse errors carry the byte position; anything else is still malformed input.
        error = std::string("not valid JSON: ") + e.what();
        ok = false;
    }
    if (!ok) {
        // Armatures read before the failure are dropped, so callers get a whole export or nothing.
        armatures.clear();
        sheetPlists.clear();
    }
    return ok;
}

// ---- the data manager -----------------------------------------------------------

ArmatureDataManager::ArmatureDataManager(Files& files, SpriteFrameCache& frames, Log& log)
    : files_(files), frames_(frames), log_(log) {}

void ArmatureDataManager::warnOnce(const std::string& key, const std::string& text) {
    // insert() reports true only for a new key, so a repeated problem is logged once however often
    // it is met.
    if (warned_.insert(key).second) log_.warn("px", text);
}

// Registers an export once; later calls for the same path return true without reading the file.
// Nothing is recorded until the text has parsed, so a failed export can be tried again.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportPath) {
    if (isRegistered(exportPath)) return true;
    const auto text = files_.readText(exportPath);
    if (!text) {
        warnOnce("export:" + exportPath, "missing armature export: " + exportPath);
        return false;
    }
    std::vector<ArmatureData> armatures;
    std::vector<std::string> sheets;
    std::string error;
    if (!parseArmatureExport(*text, armatures, sheets, error)) {
        warnOnce("export:" + exportPath, "bad armature export " + exportPath + ": " + error);
        return false;
    }

    std::vector<std::string>& sheetPaths = sheetsByFile_[exportPath];
    for (const std::string& sheet : sheets) {
        // Sheet names in an export are relative to the export's own directory.
        const std::string path = Files::directoryOf(exportPath) + sheet;
        // Listed even when the sheet was loaded elsewhere or fails to load, because removal uses
        // these lists to see who still refers to it.
        sheetPaths.push_back(path);
        if (frames_.isLoaded(path)) continue;  // someone else's: theirs to unload
        // Marks the sheet as this manager's to unload.
        if (frames_.addSpriteFramesWithFile(path)) sheetsLoadedHere_.insert(path);
    }

    // Creating this entry is what makes isRegistered() true, even for an export with no armatures.
    std::vector<std::string>& names = namesByFile_[exportPath];
    for (ArmatureData& armature : armatures) {
        // A name registered again by another export now belongs to that export.
        for (auto& [file, owned] : namesByFile_)
            if (file != exportPath) std::erase(owned, armature.name);
        // The name is copied into the list before the armature holding it is moved from below.
        names.push_back(armature.name);
        const std::string& name = names.back();
        // Replaces an older armature of the same name. Nodes built from the old one share its
        // ownership and go on using it.
        byName_[name] = std::make_shared<const ArmatureData>(std::move(armature));
    }
    return true;
}

// Drops the export's armatures, and the sheets this manager loaded for it
// unless another registered export lists them too. Nodes already built keep
// their data and frames alive until they go.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportPath) {
    const auto names = namesByFile_.find(exportPath);
    if (names == namesByFile_.end()) return;
    // Names taken over by another export were removed from this list at that time, so its
    // armatures are not erased here.
    for (const std::string& name : names->second) byName_.erase(name);
    namesByFile_.erase(names);

    const auto sheets = sheetsByFile_.find(exportPath);
    if (sheets == sheetsByFile_.end()) return;
    // This export's list is taken out of the map before the search below; otherwise each of its
    // sheets would count as still listed.
    const std::vector<std::string> mine = std::move(sheets->second);
    sheetsByFile_.erase(sheets);
    for (const std::string& sheet : mine) {
        const bool stillListed =
            std::any_of(sheetsByFile_.begin(), sheetsByFile_.end(), [&](const auto& entry) {
                return std::find(entry.second.begin(), entry.second.end(), sheet) != entry.second.end();
            });
        // When the sheet is still listed, the || skips the erase, so the mark stays. If exports A
        // and B share a sheet loaded for A, removing A keeps it and removing B later unloads it.
        if (stillListed || sheetsLoadedHere_.erase(sheet) == 0) continue;
        frames_.removeSpriteFramesFromFile(sheet);
    }
}

// The bare pointer does not keep the data alive; share() is for holders that must outlast a
// removal or replacement.
const ArmatureData* ArmatureDataManager::armature(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::share(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool ArmatureDataManager::isRegistered(const std::string& exportPath) const {
    return namesByFile_.count(exportPath) != 0;
}

// ---- the node -------------------------------------------------------------------

std::shared_ptr<Armature> Armature::create(const std::string& armatureName) {
    auto armature = std::make_shared<Armature>();
    armature->name_ = armatureName;
    ArmatureDataManager& manager = engine().armatures();
    // Shared ownership keeps data_, and the movement and track pointers taken from it, valid after
    // the export is removed.
    armature->dataOwner_ = manager.share(armatureName);
    armature->data_ = armature->dataOwner_.get();
    if (!armature->data_)
        manager.warnOnce("armature:" + armatureName, "unknown armature " + armatureName +
                                                         " (is its export registered?); showing nothing");
    armature->buildBones();
    armature->setWantsAnimationStep(true);
    return armature;
}

// Sets up the per-bone arrays, all indexed by a bone's place in the data. Without data they are
// left empty and the node draws nothing.
void Armature::buildBones() {
    const std::size_t count = data_ ? data_->bones.size() : 0;
    parentOf_.assign(count, -1);
    displayFrames_.assign(count, {});
    tracks_.assign(count, nullptr);
    pose_.assign(count, BonePose{});
    // -1 means no display has been put on the sprite yet, so the first one wanted is set.
    shownDisplay_.assign(count, -1);
    boneSprites_.clear();
    poseOrder_.clear();
    drawOrder_.clear();
    if (!data_) return;

    SpriteFrameCache& frames = engine().spriteFrames();
    for (std::size_t i = 0; i < count; ++i) {
        const BoneData& bone = data_->bones[i];
        // Parent names become indices here, so posing compares no strings. Root bones keep -1.
        for (std::size_t p = 0; p < count; ++p)
            if (!bone.parent.empty() && data_->bones[p].name == bone.parent)
                parentOf_[i] = static_cast<int>(p);
        // Frames are looked up once and kept in the order of the bone's displays, so a keyframe's
        // display index selects one directly.
        for (const std::string& display : bone.displays)
            displayFrames_[i].push_back(frames.frameOrPlaceholder(display));
        auto sprite = Sprite::create();
        sprite->setName(bone.name);
        boneSprites_.push_back(std::move(sprite));
    }
    // The parser has ruled out cycles, so repeatedly taking the bones whose
    // parent is already placed terminates.
    std::vector<bool> placed(count, false);
    // Gives an order in which parents come before their children. If a child is listed before its
    // parent, the first pass takes the parent and the second the child, giving the order 1, 0.
    while (poseOrder_.size() < count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (placed[i]) continue;
            const int parent = parentOf_[i];
            if (parent >= 0 && !placed[static_cast<std::size_t>(parent)]) continue;
            placed[i] = true;
            poseOrder_.push_back(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < count; ++i) drawOrder_.push_back(static_cast<int>(i));
    // Lower z draws first and so lies beneath; the stable sort keeps export order among equal z.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [this](int a, int b) {
        return data_->bones[static_cast<std::size_t>(a)].z < data_->bones[static_cast<std::size_t>(b)].z;
    });
    applyPose(0);
}

// Looks up each bone's track once per play, not per frame. Null means the movement leaves that
// bone at rest. current_ is set only when data_ is, so data_ needs no test of its own.
void Armature::bindTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        tracks_[i] = nullptr;
        if (!current_) continue;
        const auto it = current_->tracks.find(data_->bones[i].name);
        if (it != current_->tracks.end()) tracks_[i] = &it->second;
    }
}

// Only notes the wanted frame. The work waits for draw(), so several steps between two draws cost
// one pose.
void Armature::applyPose(double frame) {
    poseFrame_ = frame;
    poseStale_ = true;
}

void Armature::refreshPose() const {
    if (!poseStale_ || !data_) return;
    poseStale_ = false;
    const double frame = poseFrame_;
    // Parents come first in this order, so the parent transform read below already belongs to this
    // frame.
    for (const int index : poseOrder_) {
        const auto i = static_cast<std::size_t>(index);
        const BoneData& bone = data_->bones[i];
        const BoneKeyframe key = tracks_[i] ? sampleTrack(*tracks_[i], frame) : BoneKeyframe{};
        // Keyframes are relative to the rest pose: offsets and angles add, scales multiply. A bone
        // at x = 10 and scale 2 with a key of x = 5 and scale 0.5 ends at x = 15 and scale 1.
        const Affine local = boneTransform(bone.position + key.position, bone.rotation + key.rotation,
                                           bone.scaleX * key.scaleX, bone.scaleY * key.scaleY);
        BonePose& pose = pose_[i];
        const int parent = parentOf_[i];
        // Puts the bone in the armature's space by way of its parent, so turning or scaling a bone
        // carries its children along.
        pose.toArmature = parent >= 0 ? pose_[static_cast<std::size_t>(parent)].toArmature * local : local;
        pose.opacity = key.opacity;
        pose.display = bone.displays.empty() ? -1 : key.displayIndex;
        // The sprite is touched only when its picture changes. A hidden bone leaves shownDisplay_
        // alone, so returning to the same picture needs no new call.
        if (pose.display >= 0 && pose.display != shownDisplay_[i]) {
            boneSprites_[i]->setSpriteFrame(displayFrames_[i][static_cast<std::size_t>(pose.display)]);
            shownDisplay_[i] = pose.display;
        }
    }
}

double Armature::movementSeconds(const std::string& movement) const {
    const MovementData* m = data_ ? data_->movement(movement) : nullptr;
    // Gives the same length play() would use, fallback included, so callers can time against it.
    return m ? m->seconds() : kUnknownMovementSeconds;
}

// A negative `loop` follows the export, 0 plays once and a positive value loops. A movement with
// no data still runs for its fallback length and sends its events, so code waiting for Complete
// moves on.
void Armature::play(const std::string& movement, int loop) {
    current_ = data_ ? data_->movement(movement) : nullptr;
    if (data_ && !current_)
        engine().armatures().warnOnce(
            "movement:" + name_ + "/" + movement,
            "armature " + name_ + " has no movement " + movement + "; it completes after 1 s");
    // Kept even for an unknown movement, so events and inspect() show the name that was asked for.
    movement_ = movement;
    length_ = current_ ? current_->seconds() : kUnknownMovementSeconds;
    const bool exportLoops = current_ && current_->loop;
    loop_ = loop < 0 ? exportLoops : loop != 0;
    time_ = 0;
    playing_ = true;
    // Tells stepAnimation that a handler it called has started something new.
    ++playSerial_;
    bindTracks();
    applyPose(0);
    // Last, so a handler that plays another movement from its Start wins.
    emit(MovementEventType::Start);
}

// Sends no event and leaves the pose as it is. The new serial also ends a lap loop that is running
// when a handler calls this.
void Armature::stop() {
    playing_ = false;
    ++playSerial_;
}

void Armature::emit(MovementEventType type) {
    if (!handler_) return;
    // The handler may replace itself or drop the last owner of this node:
    // call a copy, with the node kept alive for the length of the call.
    const std::shared_ptr<Node> keepAlive = weak_from_this().lock();
    const MovementHandler handler = handler_;
    // Copied because the handler may call play(), which overwrites movement_ while the name is
    // still in use.
    const std::string movement = movement_;
    handler(*this, type, movement);
}

void Armature::stepAnimation(float dt) {
    if (!playing_ || isRemoved()) return;
    time_ += static_cast<double>(dt);
    if (!loop_) {
        if (time_ + kTimeEpsilon < length_) return applyPose(time_ * kFramesPerSecond);
        // Pinned to the exact end, so onEnter() later samples the same final frame.
        time_ = length_;
        // Cleared before the event goes out; doing it afterwards would stop a movement the handler
        // had just started.
        playing_ = false;
        applyPose(static_cast<double>(current_ ? current_->frames : 0));  // hold the last pose
        emit(MovementEventType::Complete);
        return;
    }
    // One LoopComplete per lap finished in this step; a handler that plays,
    // stops or removes the armature ends the loop here.
    const std::uint32_t serial = playSerial_;
    while (time_ + kTimeEpsilon >= length_) {
        // The rest carries into the next lap: a 0.5 s loop stepped by 1.2 s sends two LoopComplete
        // events and goes on at 0.2 s, frame 12. The max covers a lap ended within the epsilon,
        // where the difference is slightly negative.
        time_ = std::max(0.0, time_ - length_);
        emit(MovementEventType::LoopComplete);
        // Returning also skips the applyPose below, which would otherwise overwrite the pose set
        // by a play() in the handler.
        if (playSerial_ != serial || isRemoved()) return;
    }
    applyPose(time_ * kFramesPerSecond);
}

void Armature::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    // The pose is brought up to date here, before any bone is drawn.
    refreshPose();
    for (const int index : drawOrder_) {
        const auto i = static_cast<std::size_t>(index);
        const BonePose& pose = pose_[i];
        // Hidden bones are skipped but were still posed, so their children stay in place.
        if (pose.display < 0) continue;
        const Sprite& sprite = *boneSprites_[i];
        // Multiplies two 0..255 opacities: 128 and 128 give 64.25, stored as 64. A bone's own
        // opacity does not pass down to its child bones.
        const auto boneOpacity = static_cast<std::uint8_t>(std::lround(pose.opacity * opacity / 255.f));
        // The display is centred on the bone (the sprite's own anchor transform).
        sprite.draw(out, world * pose.toArmature * sprite.nodeToParentTransform(), boneOpacity, color);
    }
}

void Armature::inspect(Inspector& out) const {
    out.field("armature", name_);
    out.field("movement", movement_);
    out.field("playing", playing_);
    // The field appears just for a node whose armature name was not registered when it was
    // created.
    if (!data_) out.field("missing", true);
}

void Armature::onEnter() {
    Node::onEnter();
    // Marks the pose stale at the current time, so the next draw works it out afresh.
    applyPose(time_ * kFramesPerSecond);
}

}  // namespace px
