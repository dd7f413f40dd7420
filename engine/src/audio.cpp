// The recording audio backend: plays nothing, remembers everything asked of it.
#include "px/audio.h"

#include <algorithm>

namespace px {

namespace {

// A real mixer cannot go outside 0..1 either; NaN counts as silence.
float clampVolume(float volume) {
    return volume >= 0.f ? std::min(volume, 1.f) : 0.f;
}

// Keeps the newest half of a full log, so appending never outgrows what was
// reserved.
template <class T>
void makeRoom(std::vector<T>& log) {
    if (log.size() < RecordingAudio::kLogCapacity) return;
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(RecordingAudio::kLogCapacity / 2));
}

}  // namespace

RecordingAudio::RecordingAudio() {
    calls_.reserve(kLogCapacity);
    effectsSinceTake_.reserve(kLogCapacity);
}

std::string_view RecordingAudio::keep(std::string_view path) {
    if (path.empty()) return {};
    auto it = paths_.find(path);
    if (it == paths_.end()) it = paths_.emplace(path).first;
    return *it;
}

void RecordingAudio::record(std::string_view op, std::string_view path, double value) {
    makeRoom(calls_);
    calls_.push_back({op, path, value});
}

// Call::value holds the loop flag for playMusic, the volume as asked for the
// volume calls, and the effect id for playEffect and stopEffect.
void RecordingAudio::playMusic(std::string_view path, bool loop) {
    music_ = keep(path);
    record("playMusic", music_, loop ? 1.0 : 0.0);
    musicPlaying_ = true;
}

void RecordingAudio::stopMusic() {
    record("stopMusic", {}, 0.0);
    music_ = {};
    musicPlaying_ = false;
}

void RecordingAudio::setMusicVolume(float volume) {
    record("setMusicVolume", {}, volume);
    musicVolume_ = clampVolume(volume);
}

void RecordingAudio::preloadMusic(std::string_view path) {
    record("preloadMusic", keep(path), 0.0);
}

int RecordingAudio::playEffect(std::string_view path, bool /*loop*/) {
    const int id = nextId_++;
    const std::string_view kept = keep(path);
    record("playEffect", kept, static_cast<double>(id));
    makeRoom(effectsSinceTake_);
    effectsSinceTake_.push_back(kept);
    return id;
}

void RecordingAudio::stopEffect(int id) {
    record("stopEffect", {}, static_cast<double>(id));
}

void RecordingAudio::stopAllEffects() {
    record("stopAllEffects", {}, 0.0);
}

void RecordingAudio::setEffectsVolume(float volume) {
    record("setEffectsVolume", {}, volume);
    effectsVolume_ = clampVolume(volume);
}

void RecordingAudio::preloadEffect(std::string_view path) {
    record("preloadEffect", keep(path), 0.0);
}

void RecordingAudio::unloadEffect(std::string_view path) {
    record("unloadEffect", keep(path), 0.0);
}

std::vector<std::string> RecordingAudio::takeEffectsPlayed() {
    std::vector<std::string> taken(effectsSinceTake_.begin(), effectsSinceTake_.end());
    effectsSinceTake_.clear();
    return taken;
}

}  // namespace px
