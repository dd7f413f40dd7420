// Web Audio (see web_audio.h). The JavaScript half lives in web/purrlux.js
// (Module.purrlux.audio); these are the calls into it.
#include "web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "px/engine.h"

namespace {

EM_JS(int, px_web_audio_init, (), { return Module.purrlux.audio.init() ? 1 : 0; });
EM_JS(int, px_web_audio_known, (const char* path),
      { return Module.purrlux.audio.known(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, px_web_audio_load, (const char* path, const std::uint8_t* bytes, int size),
      { Module.purrlux.audio.load(UTF8ToString(path), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, px_web_audio_unload, (const char* path), { Module.purrlux.audio.unload(UTF8ToString(path)); });
EM_JS(void, px_web_audio_play_music, (const char* path, int loop),
      { Module.purrlux.audio.playMusic(UTF8ToString(path), !!loop); });
EM_JS(void, px_web_audio_stop_music, (), { Module.purrlux.audio.stopMusic(); });
EM_JS(void, px_web_audio_play_effect, (int id, const char* path, int loop),
      { Module.purrlux.audio.playEffect(id, UTF8ToString(path), !!loop); });
EM_JS(void, px_web_audio_stop_effect, (int id), { Module.purrlux.audio.stopEffect(id); });
EM_JS(void, px_web_audio_stop_all_effects, (), { Module.purrlux.audio.stopAllEffects(); });
EM_JS(void, px_web_audio_volumes, (double music, double effects),
      { Module.purrlux.audio.setVolumes(music, effects); });
EM_JS(void, px_web_audio_pause, (int paused), { Module.purrlux.audio.pause(!!paused); });

}  // namespace

namespace px::web {

WebAudio::WebAudio() : available_(px_web_audio_init() == 1) {}

bool WebAudio::usable() {
    if (available_) return true;
    if (!silenceLogged_) {
        silenceLogged_ = true;
        px::engine().log().warn("audio", "this browser has no Web Audio; playing silently");
    }
    return false;
}

bool WebAudio::load(const std::string& path) {
    if (!usable()) return false;
    if (px_web_audio_known(path.c_str())) return true;
    const std::optional<std::vector<std::uint8_t>> bytes = px::engine().files().readBytes(path);
    if (!bytes) {
        px::engine().log().warn("audio", "no sound " + path);
        return false;
    }
    px_web_audio_load(path.c_str(), bytes->data(), static_cast<int>(bytes->size()));
    return true;
}

void WebAudio::playMusic(const std::string& path, bool loop) {
    musicPlaying_ = true;
    if (load(path)) px_web_audio_play_music(path.c_str(), loop ? 1 : 0);
}

void WebAudio::stopMusic() {
    musicPlaying_ = false;
    if (available_) px_web_audio_stop_music();
}

void WebAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (available_) px_web_audio_volumes(musicVolume_, effectsVolume_);
}

int WebAudio::playEffect(const std::string& path, bool loop) {
    const int id = nextEffect_++;
    if (load(path)) px_web_audio_play_effect(id, path.c_str(), loop ? 1 : 0);
    return id;
}

void WebAudio::stopEffect(int id) {
    if (available_) px_web_audio_stop_effect(id);
}

void WebAudio::stopAllEffects() {
    if (available_) px_web_audio_stop_all_effects();
}

void WebAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (available_) px_web_audio_volumes(musicVolume_, effectsVolume_);
}

void WebAudio::unloadEffect(const std::string& path) {
    if (available_) px_web_audio_unload(path.c_str());
}

void WebAudio::pauseAll() {
    if (available_) px_web_audio_pause(1);
}

void WebAudio::resumeAll() {
    if (available_) px_web_audio_pause(0);
}

}  // namespace px::web
