// SDL2_mixer audio (see sdl_audio.h).
#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "px/engine.h"

namespace px::sdl {

namespace {

// Plays one music track and overlapping effects through SDL_mixer. A path is resolved through the
// current engine, loaded on first use and kept in a map, so later plays reuse the loaded sound;
// effects can be unloaded singly, while music stays until destruction. channelEffect_ ties mixer
// channels to the ids handed to callers: playEffect writes it, and stopping, unloading and making
// room for a new sound rely on it.
constexpr int kChannels = 32;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 1024 sample frames at 44100 Hz is about 23 ms, which bounds how soon a new sound
    // can be heard.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the teardown calls, which could replace it.
        whyNot = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio());
    // Sized by the count the mixer really allocated, so a channel number is directly an index
    // here.
    audio->channelEffect_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    return audio;
}

// Playback stops first, then the sounds are freed while the device is still open, and the
// libraries close last.
MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : musics_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportMissing(std::string_view path, const char* why, const char* detail) {
    // Insertion fails for a path already reported, so a missing sound asked for repeatedly warns
    // once.
    if (!reported_.emplace(path).second) return;
    if (Engine* e = Engine::currentOrNull())
        e->log().warn("audio", std::string(why) + std::string(path) + ": " + detail);
}

std::string MixerAudio::resolve(std::string_view path) {
    const std::string name(path);
    Engine* e = Engine::currentOrNull();
    // Without an engine the name is used as it stands. The loaders treat an empty result as a
    // missing file.
    return e ? e->files().fullPath(name) : name;
}

// Returns the cached track or loads it; null after a failure, which is not cached, so the next
// call tries again.
Mix_Music* MixerAudio::music(std::string_view path) {
    if (auto it = musics_.find(path); it != musics_.end()) return it->second;
    const std::string full = resolve(path);
    Mix_Music* loaded = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!loaded) {
        reportMissing(path, "cannot load music ", Mix_GetError());
        return nullptr;
    }
    musics_.emplace(path, loaded);
    return loaded;
}

Mix_Chunk* MixerAudio::chunk(std::string_view path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    const std::string full = resolve(path);
    Mix_Chunk* loaded = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!loaded) {
        reportMissing(path, "cannot load effect ", Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, loaded);
    return loaded;
}

void MixerAudio::playMusic(std::string_view path, bool loop) {
    Mix_Music* m = music(path);
    // A failed load leaves the current name empty, and the previous track is stopped below rather
    // than left playing under the wrong request.
    musicPath_ = m ? path : std::string_view();
    if (!m) {
        Mix_HaltMusic();
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // For music the count is the number of plays, so 1 is once; for channels in playEffect it is
    // the number of repeats, so once is 0. In both, -1 loops without end.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudio::stopMusic() {
    Mix_HaltMusic();
    musicPath_.clear();
}

bool MixerAudio::isMusicPlaying() const {
    // The mixer counts paused music as playing, so this stays true after pauseAll.
    return Mix_PlayingMusic() != 0;
}

void MixerAudio::setMusicVolume(float volume) {
    // The clamped value is stored, so the getter reports what is really applied.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudio::preloadMusic(std::string_view path) {
    music(path);
}

// Returns a positive id for stopEffect, or 0 when the sound cannot be loaded or played.
int MixerAudio::playEffect(std::string_view path, bool loop) {
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    // Channel -1 asks for the first free channel.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: the oldest-started sound gives way.
        Mix_HaltChannel(static_cast<int>(std::distance(
            channelEffect_.begin(), std::min_element(channelEffect_.begin(), channelEffect_.end()))));
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    const int id = nextEffectId_++;
    if (nextEffectId_ <= 0) nextEffectId_ = 1;
    if (static_cast<std::size_t>(channel) < channelEffect_.size())
        channelEffect_[static_cast<std::size_t>(channel)] = id;
    return id;
}

void MixerAudio::stopEffect(int id) {
    // 0 marks an unused entry as well as a failed play, so searching for it would match idle
    // channels.
    if (id <= 0) return;
    for (std::size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        if (channelEffect_[ch] != id) continue;
        // The channel may since have finished and been reused by another id.
        Mix_HaltChannel(static_cast<int>(ch));
        channelEffect_[ch] = 0;
    }
}

void MixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0);
}

void MixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
}

// Effects are decoded when first played, not here: the largest decodes in
// about a millisecond, and an effect not yet played holds no samples (the
// loading's effects are about 2 MB decoded). A missing file is still
// reported at once.
void MixerAudio::preloadEffect(std::string_view path) {
    // A decoded effect needs no file lookup.
    if (chunks_.find(path) != chunks_.end()) return;
    if (resolve(path).empty()) reportMissing(path, "cannot load effect ", "no such file");
}

void MixerAudio::unloadEffect(std::string_view path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (std::size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        // The mixer remembers the last chunk of a channel even after it ends, so this may also
        // match an idle channel; halting that one does nothing.
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelEffect_[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void MixerAudio::pauseAll() {
    // Music does not run on an effect channel, so it is paused by a call of its own.
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerAudio::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

std::unique_ptr<Audio> openAudio(std::string& whyNot) {
    if (auto mixer = MixerAudio::open(whyNot)) return mixer;
    return std::make_unique<RecordingAudio>();
}

}  // namespace px::sdl
