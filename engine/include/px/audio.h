// Audio: one music track (looped or not) and any number of short effects.
// Volumes are 0..1. Effect ids are positive; 0 means "not played".
#pragma once

#include <string>
#include <vector>

namespace px {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(const std::string& path, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
    virtual void preloadMusic(const std::string& path) = 0;

    virtual int playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

// Records every call; used headless so tests can assert sounds.
class RecordingAudio : public Audio {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "musicVolume", "playEffect", ...
        std::string path;  // file, when the call has one
        double value = 0;  // volume, loop flag or effect id
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    void preloadMusic(const std::string& path) override;
    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    const std::vector<Call>& calls() const { return calls_; }
    // Paths of effects played, in order, since the last call (then cleared).
    std::vector<std::string> takeEffectsPlayed();
    const std::string& currentMusic() const { return music_; }

private:
    std::vector<Call> calls_;
    std::vector<std::string> effectsSinceTake_;
    std::string music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    int nextId_ = 1;
};

}  // namespace px
