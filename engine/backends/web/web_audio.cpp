// Web Audio (see web_audio.h). The JavaScript half lives in web/purrlux.js
// (Module.purrlux.audio); these are the calls into it.
#include "web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "px/engine.h"

namespace {

// Forwards the engine's audio calls to the page's JavaScript player and keeps here only what the
// getters and ids need. Playing or preloading goes through load(), which hands a sound's bytes
// over if the player does not know the path yet. available_ is settled once in the constructor;
// without audio the calls still update the state here but never reach JavaScript after the init.
EM_JS(int, px_web_audio_init, (), { return Module.purrlux.audio.init() ? 1 : 0; });
// Paths cross as a pointer and a length: the game's are views, not
// NUL-terminated strings.
EM_JS(int, px_web_audio_known, (const char* path, int length),
      { return Module.purrlux.audio.known(UTF8ToString(path, length)) ? 1 : 0; });
// slice copies the bytes out of the wasm heap, so the caller's vector may be freed as soon as this
// returns, even if the browser is still decoding.
EM_JS(void, px_web_audio_load, (const char* path, int length, const std::uint8_t* bytes, int size),
      { Module.purrlux.audio.load(UTF8ToString(path, length), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, px_web_audio_unload, (const char* path, int length),
      { Module.purrlux.audio.unload(UTF8ToString(path, length)); });
EM_JS(void, px_web_audio_play_music, (const char* path, int length, int loop),
      { Module.purrlux.audio.playMusic(UTF8ToString(path, length), !!loop); });
EM_JS(void, px_web_audio_stop_music, (), { Module.purrlux.audio.stopMusic(); });
EM_JS(void, px_web_audio_play_effect, (int id, const char* path, int length, int loop),
      { Module.purrlux.audio.playEffect(id, UTF8ToString(path, length), !!loop); });
EM_JS(void, px_web_audio_stop_effect, (int id), { Module.purrlux.audio.stopEffect(id); });
EM_JS(void, px_web_audio_stop_all_effects, (), { Module.purrlux.audio.stopAllEffects(); });
EM_JS(void, px_web_audio_volumes, (double music, double effects),
      { Module.purrlux.audio.setVolumes(music, effects); });
EM_JS(void, px_web_audio_pause, (int paused), { Module.purrlux.audio.pause(!!paused); });

int lengthOf(std::string_view path) {
    return static_cast<int>(path.size());
}

}  // namespace

namespace px::web {

WebAudio::WebAudio() : available_(px_web_audio_init() == 1) {}

// Called only from load(), so the warning comes with the first sound asked for; the stop, volume
// and pause calls test available_ directly and stay quiet.
bool WebAudio::usable() {
    if (available_) return true;
    if (!silenceLogged_) {
        silenceLogged_ = true;
        px::engine().log().warn("audio", "this browser has no Web Audio; playing silently");
    }
    return false;
}

bool WebAudio::load(std::string_view path) {
    if (!usable()) return false;
    // Asked before the file is read, so replaying a known sound costs no file access.
    if (px_web_audio_known(path.data(), lengthOf(path))) return true;
    const std::string name(path);
    const std::optional<std::vector<std::uint8_t>> bytes = px::engine().files().readBytes(name);
    if (!bytes) {
        px::engine().log().warn("audio", "no sound " + name);
        return false;
    }
    px_web_audio_load(path.data(), lengthOf(path), bytes->data(), static_cast<int>(bytes->size()));
    return true;
}

void WebAudio::playMusic(std::string_view path, bool loop) {
    // Records the request, not the sound: isMusicPlaying() is true even when the file is missing
    // or there is no audio, until stopMusic().
    musicPlaying_ = true;
    if (load(path)) px_web_audio_play_music(path.data(), lengthOf(path), loop ? 1 : 0);
}

void WebAudio::stopMusic() {
    musicPlaying_ = false;
    if (available_) px_web_audio_stop_music();
}

void WebAudio::setMusicVolume(float volume) {
    // Clamped and stored even without audio, so musicVolume() returns 1 after a call with 1.5. The
    // JavaScript side takes both volumes in one call, hence the effects volume is sent again.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (available_) px_web_audio_volumes(musicVolume_, effectsVolume_);
}

int WebAudio::playEffect(std::string_view path, bool loop) {
    // The id is used up even when nothing plays: a missing file may get 1 and the next effect 2,
    // so ids never repeat between calls.
    const int id = nextEffect_++;
    if (load(path)) px_web_audio_play_effect(id, path.data(), lengthOf(path), loop ? 1 : 0);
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

void WebAudio::unloadEffect(std::string_view path) {
    if (available_) px_web_audio_unload(path.data(), lengthOf(path));
}

void WebAudio::pauseAll() {
    // The web Loop pauses after the application's background callback and resumes before its
    // foreground one, so sounds started in either callback are requested while audio is not
    // paused.
    if (available_) px_web_audio_pause(1);
}

void WebAudio::resumeAll() {
    if (available_) px_web_audio_pause(0);
}

}  // namespace px::web
