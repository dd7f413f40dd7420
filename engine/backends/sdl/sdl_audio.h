// Audio through SDL2_mixer: one music track and any number of effects, with
// ids, volumes, preload and unload. Music streams from its file; an effect
// is decoded when it is first played (preloading only checks it is there). Asset names are looked up through
// the current engine's px::Files when a sound is first loaded (the audio object is made before the engine,
// which takes it as one of its parts).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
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

    void pauseAll() override;
    void resumeAll() override;

    const std::string& currentMusic() const { return musicPath_; }
    // Effects decoded and held: each is decoded when first played.
    std::size_t decodedEffects() const { return chunks_.size(); }

private:
    MixerAudio() = default;
    Mix_Music* music(std::string_view path);
    Mix_Chunk* chunk(std::string_view path);
    void reportMissing(std::string_view path, const char* why, const char* detail);
    static std::string resolve(std::string_view path);

    // Transparent comparison: a sound played again is found by its view,
    // without making a string.
    std::map<std::string, Mix_Music*, std::less<>> musics_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::set<std::string, std::less<>> reported_;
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
