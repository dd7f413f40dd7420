// Contract of the baked sounds, read back as the players decode them: every
// sound sits at its kind's loudness without clipping, and every music loop
// has its length and plays its last sample into its first with neither a
// gap nor a click. The bake of the sounds is the same, byte for byte, on
// every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_sound.h"
#include "loudness.h"
#include "manifest.h"
#include "pack.h"
#include "steps.h"

namespace {

const bake::Manifest& manifest() {
    static const bake::Manifest m = bake::Manifest::load(PX_ASSET_MANIFEST);
    return m;
}

std::filesystem::path packed(const std::string& path) {
    return std::filesystem::path(PX_ASSET_DIR) / path;
}

std::vector<char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// The largest step between neighbouring samples in [from, from + count).
double largestStep(const std::vector<float>& x, std::size_t from, std::size_t count) {
    double step = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        step = std::max(step, double(std::fabs(x[i] - x[i - 1])));
    return step;
}

TEST(SoundContract, EverySoundSitsAtItsKindsLoudnessAndNeverClips) {
    for (const bake::SoundEntry& sound : manifest().sounds) {
        const sound_test::Decoded decoded = sound_test::decode(packed(sound.path));
        ASSERT_EQ(decoded.rate, 44100) << sound.path;
        const bool music = sound.kind == bake::SoundEntry::Kind::Music;
        const double target = music ? bake::kMusicLoudnessLufs : bake::kEffectLoudnessLufs;
        EXPECT_NEAR(bake::integratedLoudness(decoded.samples, 44100), target, 0.5) << sound.path;
        EXPECT_LT(bake::peakOf(decoded.samples), 0.99f) << sound.path << " reaches full scale";
    }
}

TEST(SoundContract, MusicLoopsHaveTheirLengthAndJoinWithoutAGapOrAClick) {
    struct Length {
        const char* path;
        double minSeconds, maxSeconds;
    };
    // The title theme is meant to be left on for hours; the draw's roll spans a draw.
    const Length lengths[] = {{"sound/hajimetenootsukai.mp3", 60, 120}, {"sound/paya.mp3", 8, 30}};
    for (const Length& expected : lengths) {
        const auto entry = std::find_if(manifest().sounds.begin(), manifest().sounds.end(),
                                        [&](const bake::SoundEntry& s) { return s.path == expected.path; });
        ASSERT_NE(entry, manifest().sounds.end()) << expected.path;
        EXPECT_EQ(entry->kind, bake::SoundEntry::Kind::Music) << expected.path;
    }
    for (const bake::SoundEntry& sound : manifest().sounds) {
        if (sound.kind != bake::SoundEntry::Kind::Music) continue;
        const std::vector<float> x = sound_test::decode(packed(sound.path)).samples;
        const double seconds = static_cast<double>(x.size()) / 44100.0;
        for (const Length& expected : lengths)
            if (sound.path == expected.path) {
                EXPECT_GE(seconds, expected.minSeconds) << sound.path;
                EXPECT_LE(seconds, expected.maxSeconds) << sound.path;
            }
        ASSERT_GT(x.size(), 44100u) << sound.path;
        // An encoder delay or padding left in shows as silence at an end.
        constexpr std::size_t kTenMs = 441, kOneMs = 44;
        EXPECT_GT(rms(x, 0, kTenMs), 1e-3) << sound.path << " starts with a gap";
        EXPECT_GT(rms(x, x.size() - kTenMs, kTenMs), 1e-3) << sound.path << " ends with a gap";
        // The step from the last sample to the first is no larger than the
        // music's own steps around the join.
        const double join = std::fabs(x.front() - x.back());
        const double own = std::max(largestStep(x, 0, kOneMs), largestStep(x, x.size() - kOneMs, kOneMs));
        EXPECT_LE(join, own) << sound.path << " clicks at the loop point";
    }
}

TEST(SoundContract, TheSoundsBakeToTheSameBytesEveryTime) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("purrlux-sound-rebake-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    bake::Pack pack(out, manifest());
    bake::bakeSounds(pack, manifest());
    for (const bake::SoundEntry& sound : manifest().sounds)
        EXPECT_TRUE(bytesOf(out / sound.path) == bytesOf(packed(sound.path)))
            << sound.path << " differs from the pack";
    std::filesystem::remove_all(out);
}

}  // namespace
