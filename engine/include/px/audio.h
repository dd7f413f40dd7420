// Audio: one music track (looped or not) and any number of short effects.
// Volumes are 0..1. Effect ids are positive; 0 means "not played".
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace px {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(std::string_view path, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
    virtual void preloadMusic(std::string_view path) = 0;

    virtual int playEffect(std::string_view path, bool loop = false) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    virtual void preloadEffect(std::string_view path) = 0;
    virtual void unloadEffect(std::string_view path) = 0;

    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

// Records every call; used headless so tests can assert sounds. Recording
// allocates nothing once a path has been seen: every path is kept once, the
// log refers to it, and the log and the effects not yet taken are reserved
// up front and keep only their newest entries (the oldest half goes when one
// fills up), so a long headless run holds a bounded amount.
class RecordingAudio : public Audio {
public:
    struct Call {
        std::string_view op;    // "playMusic", "stopMusic", "setMusicVolume", "playEffect", ...
        std::string_view path;  // file, when the call has one (kept by the recorder)
        double value = 0;       // volume, loop flag or effect id
    };
    static constexpr std::size_t kLogCapacity = 4096;

    RecordingAudio();
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    void preloadMusic(std::string_view path) override;
    int playEffect(std::string_view path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void preloadEffect(std::string_view path) override;
    void unloadEffect(std::string_view path) override;

    // The newest calls, oldest first (at most kLogCapacity).
    const std::vector<Call>& calls() const { return calls_; }
    // Paths of effects played, in order, since the last call (then cleared);
    // a reader that takes them at least every kLogCapacity effects sees all.
    std::vector<std::string> takeEffectsPlayed();
    std::string_view currentMusic() const { return music_; }

private:
    // The one kept copy of `path`, made the first time it is seen.
    std::string_view keep(std::string_view path);
    void record(std::string_view op, std::string_view path, double value);

    // Node-based, so the views into it stay valid as paths are added.
    std::set<std::string, std::less<>> paths_;
    std::vector<Call> calls_;
    std::vector<std::string_view> effectsSinceTake_;
    std::string_view music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    int nextId_ = 1;
};

}  // namespace px
