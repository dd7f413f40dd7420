// px::Audio on Web Audio. The browser decodes the pack's MP3 and WAV files
// (read from the pack like every other asset), music and effects go through
// their own gain nodes, and the audio context starts on the player's first
// touch, click or key, as browsers require; sounds asked for before that
// wait in the suspended context. A browser without Web Audio plays
// silently, logged once.
#pragma once

#include <string>
#include <string_view>

#include "px/audio.h"

namespace px::web {

class WebAudio : public Audio {
public:
    // The engine that owns this audio reads the files and takes the log
    // lines (px::engine() at the time of the call).
    WebAudio();

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    void preloadMusic(std::string_view path) override { load(path); }

    int playEffect(std::string_view path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void preloadEffect(std::string_view path) override { load(path); }
    void unloadEffect(std::string_view path) override;

    void pauseAll() override;
    void resumeAll() override;

    bool available() const { return available_; }

private:
    // Hands the file's bytes to the browser to decode once; false when the
    // file is missing or there is no audio.
    bool load(std::string_view path);
    // The first call on a browser without audio says so, once.
    bool usable();

    bool available_ = false;
    bool silenceLogged_ = false;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    int nextEffect_ = 1;
};

}  // namespace px::web
