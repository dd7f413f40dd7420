// Skeletal animations ("armatures") from our JSON export format (.ExportJson,
// described in docs/formats.md): bones showing sprite frames, and named
// movements with a length in frames at 60 fps, a loop flag and per-bone
// keyframes tweened linearly.
//
// Events: Start when a movement begins; Complete exactly once when a
// non-looping movement reaches its end; LoopComplete at the end of each lap
// of a looping one. Playing another movement interrupts the current one
// without a Complete. A missing export gives an empty armature whose
// movements still complete after their nominal length (1 s when unknown), so
// step machines waiting for them keep going; it is logged once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "px/node.h"
#include "px/sprite.h"

namespace px {

class Files;
class Log;
class SpriteFrameCache;
class TextureCache;

struct BoneKeyframe {
    int frame = 0;                 // at 60 fps from the movement start
    Vec2 position;                 // relative to the bone's rest position
    float rotation = 0;            // degrees clockwise, added to rest
    float scaleX = 1, scaleY = 1;  // multiplied with rest
    float opacity = 255;
    int displayIndex = 0;  // which of the bone's display frames shows; -1 hides the bone
};

struct BoneData {
    std::string name;
    std::string parent;  // "" = root
    int z = 0;
    std::vector<std::string> displays;  // sprite frame names
    Vec2 position;                      // rest transform, parent bone space
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

struct MovementData {
    std::string name;
    int frames = 60;  // length at 60 fps
    bool loop = false;
    std::unordered_map<std::string, std::vector<BoneKeyframe>> tracks;  // bone -> keyframes (sorted)
    double seconds() const { return frames / 60.0; }
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;
    const MovementData* movement(const std::string& name) const;
};

class ArmatureDataManager {
public:
    ArmatureDataManager(Files& files, SpriteFrameCache& frames, Log& log);
    // Loads an export and its sheets (listed in the export). Returns false
    // (logged once) when missing or malformed. Registering twice is a no-op.
    bool addArmatureFileInfo(const std::string& exportPath);
    void removeArmatureFileInfo(const std::string& exportPath);
    const ArmatureData* armature(const std::string& name) const;
    bool isRegistered(const std::string& exportPath) const;

private:
    friend class Armature;
    // The data under that name, shared so a node outlives its export's removal.
    std::shared_ptr<const ArmatureData> share(const std::string& name) const;
    // Logs `text` (tag "px") the first time `key` is seen; later calls are silent.
    void warnOnce(const std::string& key, const std::string& text);

    Files& files_;
    SpriteFrameCache& frames_;
    Log& log_;
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> byName_;
    std::unordered_map<std::string, std::vector<std::string>> namesByFile_;
    std::unordered_map<std::string, std::vector<std::string>> sheetsByFile_;  // full sheet paths
    std::unordered_set<std::string> sheetsLoadedHere_;  // sheets this manager loaded (and may unload)
    std::unordered_set<std::string> warned_;
};

// Parse an export from its JSON text; false on malformed input.
bool parseArmatureExport(const std::string& json, std::vector<ArmatureData>& armatures,
                         std::vector<std::string>& sheetPlists, std::string& error);

enum class MovementEventType { Start, Complete, LoopComplete };

class Armature : public Node {
public:
    using MovementHandler = std::function<void(Armature&, MovementEventType, const std::string& movement)>;

    // Built from the registered data of that name; empty (and logged once) when unknown.
    static std::shared_ptr<Armature> create(const std::string& armatureName);
    const char* typeName() const override { return "Armature"; }
    const std::string& armatureName() const { return name_; }
    bool isEmpty() const { return data_ == nullptr; }

    // Play a movement. loop: -1 = the export's flag, 0 = once, 1 = loop.
    void play(const std::string& movement, int loop = -1);
    void stop();
    bool isPlaying() const { return playing_; }
    const std::string& currentMovement() const { return movement_; }
    // Seconds of the named movement (1 s when unknown).
    double movementSeconds(const std::string& movement) const;
    // One handler per armature; a new one replaces the old. May be empty.
    void setMovementHandler(MovementHandler handler) { handler_ = std::move(handler); }

    void stepAnimation(float dt) override;
    // Bones are drawn directly (by z) with their full transforms, not as child nodes.
    void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const override;
    void inspect(Inspector& out) const override;
    void onEnter() override;

private:
    // One bone's pose, in the armature's own space.
    struct BonePose {
        Affine toArmature;
        float opacity = 255;
        int display = 0;
    };
    void buildBones();
    void bindTracks();
    // The pose is worked out when it is drawn, not on every step: a frame
    // that is not drawn (headless play, several steps between two draws)
    // samples no track. Only its frame is kept until then.
    void applyPose(double frame);
    void refreshPose() const;
    void emit(MovementEventType type);

    std::string name_;
    std::shared_ptr<const ArmatureData> dataOwner_;
    const ArmatureData* data_ = nullptr;
    const MovementData* current_ = nullptr;
    std::string movement_;
    double time_ = 0;      // seconds into the current movement (or lap)
    double length_ = 1.0;  // seconds
    bool loop_ = false;
    bool playing_ = false;
    // Bumped by play() and stop(), so event loops notice a handler's changes.
    std::uint32_t playSerial_ = 0;
    MovementHandler handler_;
    // Per bone, in the data's order: parent index (-1 for a root), the
    // display frames, the track of the current movement, the pose and the
    // sprite that draws the shown display (not part of the node tree).
    std::vector<int> parentOf_;
    std::vector<int> poseOrder_;  // parents before their children
    std::vector<int> drawOrder_;  // by z, ties in declaration order
    std::vector<std::vector<SpriteFramePtr>> displayFrames_;
    std::vector<const std::vector<BoneKeyframe>*> tracks_;
    double poseFrame_ = 0;
    mutable bool poseStale_ = false;
    mutable std::vector<BonePose> pose_;
    mutable std::vector<int> shownDisplay_;
    std::vector<std::shared_ptr<Sprite>> boneSprites_;
};

}  // namespace px
