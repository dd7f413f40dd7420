// Skeletal animations: first version (data manager and node skeleton).
#include "px/armature.h"

#include "px/engine.h"

namespace px {

const MovementData* ArmatureData::movement(const std::string& name) const {
    for (const MovementData& m : movements)
        if (m.name == name) return &m;
    return nullptr;
}

ArmatureDataManager::ArmatureDataManager(Files& files, SpriteFrameCache& frames, Log& log)
    : files_(files), frames_(frames), log_(log) {}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportPath) {
    (void)exportPath;
    return false;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportPath) { (void)exportPath; }

const ArmatureData* ArmatureDataManager::armature(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

bool ArmatureDataManager::isRegistered(const std::string& exportPath) const {
    return namesByFile_.count(exportPath) != 0;
}

bool parseArmatureExport(const std::string& json, std::vector<ArmatureData>& armatures,
                         std::vector<std::string>& sheetPlists, std::string& error) {
    (void)json;
    armatures.clear();
    sheetPlists.clear();
    error = "not implemented yet";
    return false;
}

std::shared_ptr<Armature> Armature::create(const std::string& armatureName) {
    auto armature = std::make_shared<Armature>();
    armature->name_ = armatureName;
    armature->setWantsAnimationStep(true);
    return armature;
}

void Armature::play(const std::string& movement, int loop) {
    movement_ = movement;
    loop_ = loop == 1;
    time_ = 0;
    length_ = movementSeconds(movement);
    playing_ = true;
}

void Armature::stop() { playing_ = false; }

double Armature::movementSeconds(const std::string& movement) const {
    const MovementData* m = data_ ? data_->movement(movement) : nullptr;
    return m ? m->seconds() : 1.0;
}

void Armature::stepAnimation(float dt) {
    if (!playing_) return;
    time_ += dt;
}

void Armature::inspect(Inspector& out) const {
    out.field("armature", name_);
    out.field("movement", movement_);
    out.field("playing", playing_);
}

void Armature::onEnter() {}
void Armature::buildBones() {}
void Armature::applyPose(double frame) { (void)frame; }

}  // namespace px
