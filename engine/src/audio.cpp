// The recording audio backend: plays nothing, remembers everything asked of it.
#include "px/audio.h"

#include <algorithm>

namespace px {

namespace {

// A real mixer cannot go outside 0..1 either; NaN counts as silence.
float clampVolume(float volume) {
    return volume >= 0.f ? std::min(volume, 1.f) : 0.f;
}

}  // namespace

// Call::value holds the loop flag for playMusic, the volume as asked for the
// volume calls, and the effect id for playEffect and stopEffect.
void RecordingAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, loop ? 1.0 : 0.0});
    music_ = path;
    musicPlaying_ = true;
}

void RecordingAudio::stopMusic() {
    calls_.push_back({"stopMusic", "", 0.0});
    music_.clear();
    musicPlaying_ = false;
}

void RecordingAudio::setMusicVolume(float volume) {
    calls_.push_back({"setMusicVolume", "", volume});
    musicVolume_ = clampVolume(volume);
}

void RecordingAudio::preloadMusic(const std::string& path) {
    calls_.push_back({"preloadMusic", path, 0.0});
}

int RecordingAudio::playEffect(const std::string& path, bool /*loop*/) {
    const int id = nextId_++;
    calls_.push_back({"playEffect", path, static_cast<double>(id)});
    effectsSinceTake_.push_back(path);
    return id;
}

void RecordingAudio::stopEffect(int id) {
    calls_.push_back({"stopEffect", "", static_cast<double>(id)});
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back({"stopAllEffects", "", 0.0});
}

void RecordingAudio::setEffectsVolume(float volume) {
    calls_.push_back({"setEffectsVolume", "", volume});
    effectsVolume_ = clampVolume(volume);
}

void RecordingAudio::preloadEffect(const std::string& path) {
    calls_.push_back({"preloadEffect", path, 0.0});
}

void RecordingAudio::unloadEffect(const std::string& path) {
    calls_.push_back({"unloadEffect", path, 0.0});
}

std::vector<std::string> RecordingAudio::takeEffectsPlayed() {
    std::vector<std::string> taken;
    taken.swap(effectsSinceTake_);
    return taken;
}

}  // namespace px
