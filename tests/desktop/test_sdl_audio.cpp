// SDL_mixer audio on SDL's dummy device (no sound card needed): ids,
// volumes, music state, missing files, unloading, and the silent fallback.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "px/engine.h"
#include "sdl/sdl_audio.h"

namespace {

namespace fs = std::filesystem;

// A tenth of a second of a 16-bit mono tone, as a WAV file.
void writeWav(const fs::path& path) {
    const std::uint32_t rate = 8000;
    const std::uint32_t samples = rate / 10;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 40) < 20 ? 8000 : -8000));
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (fs::temp_directory_path() / "purrlux-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "sound");
        writeWav(dir_ / "sound" / "beep.wav");

        std::string whyNot;
        auto mixer = px::sdl::MixerAudio::open(whyNot);
        ASSERT_TRUE(mixer) << "the dummy device did not open: " << whyNot;
        audio_ = mixer.get();
        px::EngineParts parts;
        parts.audio = std::move(mixer);
        parts.assetPaths.push_back(dir_.string());
        engine_.emplace(std::move(parts));
        engine_->log().setEchoToStderr(false);
    }
    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    int logLinesWith(const std::string& needle) {
        int n = 0;
        for (const px::Log::Line& line : engine_->log().recent())
            n += line.text.find(needle) != std::string::npos;
        return n;
    }

    fs::path dir_;
    px::sdl::MixerAudio* audio_ = nullptr;
    std::optional<px::Engine> engine_;
};

TEST_F(MixerAudioTest, EffectsGetDistinctIdsAndStopByThem) {
    audio_->preloadEffect("sound/beep.wav");
    const int looped = audio_->playEffect("sound/beep.wav", true);
    const int once = audio_->playEffect("sound/beep.wav", false);
    EXPECT_GT(looped, 0);
    EXPECT_GT(once, 0);
    EXPECT_NE(looped, once);
    audio_->stopEffect(looped);
    audio_->stopEffect(0);  // "not played" is ignored
    audio_->stopAllEffects();
    // Unloading a sound that is playing stops it first; it loads again when played.
    const int again = audio_->playEffect("sound/beep.wav", true);
    audio_->unloadEffect("sound/beep.wav");
    EXPECT_GT(audio_->playEffect("sound/beep.wav", false), again);
}

TEST_F(MixerAudioTest, EffectsAreDecodedWhenFirstPlayedAndKeptUntilUnloaded) {
    audio_->preloadEffect("sound/beep.wav");
    audio_->preloadEffect("sound/missing.wav");
    EXPECT_EQ(audio_->decodedEffects(), 0u) << "preloading decodes nothing";
    EXPECT_EQ(logLinesWith("sound/missing.wav"), 1) << "a missing effect is reported when preloaded";
    EXPECT_GT(audio_->playEffect("sound/beep.wav", false), 0);
    EXPECT_GT(audio_->playEffect("sound/beep.wav", false), 0);
    audio_->preloadEffect("sound/beep.wav");
    EXPECT_EQ(audio_->decodedEffects(), 1u);
    EXPECT_EQ(audio_->playEffect("sound/missing.wav", false), 0);
    EXPECT_EQ(logLinesWith("sound/missing.wav"), 1);
    audio_->unloadEffect("sound/beep.wav");
    EXPECT_EQ(audio_->decodedEffects(), 0u);
}

TEST_F(MixerAudioTest, AMissingSoundPlaysNothingAndIsLoggedOnce) {
    EXPECT_EQ(audio_->playEffect("sound/missing.wav", false), 0);
    EXPECT_EQ(audio_->playEffect("sound/missing.wav", false), 0);
    EXPECT_EQ(logLinesWith("sound/missing.wav"), 1);
    audio_->playMusic("sound/missing.mp3", true);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "");
}

TEST_F(MixerAudioTest, MusicPlaysStopsAndVolumesStayInRange) {
    audio_->preloadMusic("sound/beep.wav");
    audio_->playMusic("sound/beep.wav", true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "sound/beep.wav");
    audio_->pauseAll();
    audio_->resumeAll();
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());

    audio_->setMusicVolume(0.69f);
    EXPECT_FLOAT_EQ(audio_->musicVolume(), 0.69f);
    audio_->setMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio_->musicVolume(), 1.f);
    audio_->setEffectsVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio_->effectsVolume(), 0.f);
}

TEST(OpenAudio, WithoutADeviceTheGameGetsSilentRecordingAudio) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string whyNot;
    std::unique_ptr<px::Audio> audio = px::sdl::openAudio(whyNot);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio);
    EXPECT_NE(dynamic_cast<px::RecordingAudio*>(audio.get()), nullptr);
    EXPECT_FALSE(whyNot.empty());
}

}  // namespace
