// Audio through SDL2_mixer: one music track and any number of effects, with
// ids, volumes, preload and unload. Asset names are looked up through the
// current engine's px::Files when a sound is first loaded (the audio object
// is made before the engine, which takes it as one of its parts).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "px/audio.h"

struct Mix_Chunk;
// SDL_mixer's own spelling, so this header need not include SDL_mixer.h.
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier)

namespace px::sdl {

class MixerAudio : public Audio {
public:
    // Opens the audio device; nullptr with the reason when there is none.
    static std::unique_ptr<MixerAudio> open(std::string& whyNot);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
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

    void pauseAll() override;
    void resumeAll() override;

    const std::string& currentMusic() const { return musicPath_; }

private:
    MixerAudio() = default;
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    void reportMissing(const std::string& path, const char* why);
    std::string resolve(const std::string& path) const;

    std::map<std::string, Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> reported_;
    std::vector<int> channelEffect_;  // effect id playing on each channel, 0 = none
    std::string musicPath_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    int nextEffectId_ = 1;
};

// The mixer when an audio device opens, else RecordingAudio with the reason
// in `whyNot`, so a machine without sound (CI) runs the game unchanged.
std::unique_ptr<Audio> openAudio(std::string& whyNot);

}  // namespace px::sdl
