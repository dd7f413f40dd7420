// The baker's sound tools on small fixtures: the loudness meter against the
// reference tones of its standard, levelling with and without the limiter,
// and a loop that comes back from the MP3 encoder sample for sample as long
// as it went in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "decoded_sound.h"
#include "loudness.h"
#include "steps.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> sine(double hz, double amplitude, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude *
                                    std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return out;
}

std::vector<float> followedBySilence(std::vector<float> x, double seconds) {
    x.resize(x.size() + static_cast<std::size_t>(seconds * kRate), 0.f);
    return x;
}

TEST(Loudness, MeasuresTheReferenceTonesAndGatesSilenceOut) {
    struct Case {
        const char* what;
        std::vector<float> sound;
        double lufs, within;
    };
    const Case cases[] = {
        {"997 Hz at full scale", sine(997, 1.0, 3), -3.01, 0.05},
        {"997 Hz at -20 dBFS", sine(997, 0.1, 3), -23.01, 0.05},
        // Only the blocks that straddle the tone's end pull it down a little;
        // ungated, the silence would take 6 dB off.
        {"the same tone then ten seconds of silence", followedBySilence(sine(997, 0.1, 3), 10), -23.01, 0.3},
        {"a tone shorter than one block", sine(997, 0.1, 0.1), -23.01, 0.05},
        {"silence", std::vector<float>(kRate, 0.f), -70.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bake::integratedLoudness(c.sound, kRate), c.lufs, c.within) << c.what;
    // The K-weighting hears the highs about 4 dB louder.
    const double lift = bake::integratedLoudness(sine(8000, 0.1, 3), kRate) -
                        bake::integratedLoudness(sine(997, 0.1, 3), kRate);
    EXPECT_GT(lift, 3.0);
    EXPECT_LT(lift, 4.5);
}

TEST(Loudness, LevelToReachesTheTargetWithoutPassingTheCeiling) {
    // A clap: a loud 3 ms crack over a long quiet tail, far more peak than
    // loudness, so only the limiter lets it reach the target.
    std::vector<float> clap = sine(1500, 0.05, 1.0);
    for (std::size_t i = 0; i < 132; ++i) clap[i] = i % 2 ? 0.9f : -0.9f;
    const std::vector<float> quiet = sine(440, 0.01, 1.0);
    for (const auto& [what, sound] : {std::pair{"quiet tone", quiet}, std::pair{"clap", clap}}) {
        const std::vector<float> out = bake::levelTo(sound, kRate, -16.0, 0.891f);
        EXPECT_NEAR(bake::integratedLoudness(out, kRate), -16.0, 0.05) << what;
        EXPECT_LE(bake::peakOf(out), 0.891f) << what;
    }
    // A sound with headroom is only scaled, never reshaped.
    const std::vector<float> scaled = bake::levelTo(quiet, kRate, -16.0, 0.891f);
    EXPECT_NEAR(scaled[1000] / quiet[1000], scaled[30000] / quiet[30000], 1e-4);
}

std::vector<float> roundTrip(const std::vector<float>& x, bool loop) {
    const std::vector<std::uint8_t> mp3 = bake::encodeMp3(x, kRate, loop);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("purrlux-loop-" + std::to_string(getpid()) + ".mp3");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
    std::vector<float> decoded = sound_test::decodeMp3(file).samples;
    std::filesystem::remove(file);
    return decoded;
}

TEST(Encoders, Mp3LoopComesBackAsLongAsItWentInAndMeetsItself) {
    // 573 cycles of 441 Hz (100 samples each, so the loop is seamless), loud
    // right up to both ends and not a whole number of MP3 frames long.
    const std::vector<float> loop = sine(441, 0.6, 57300.0 / kRate);
    for (const bool asLoop : {true, false}) {
        const std::vector<float> back = roundTrip(loop, asLoop);
        ASSERT_EQ(back.size(), loop.size()) << "loop " << asLoop;
        double worst = 0;
        for (std::size_t i = 0; i < loop.size(); ++i)
            worst = std::max(worst, double(std::fabs(back[i] - loop[i])));
        EXPECT_LT(worst, 0.01) << "loop " << asLoop;
    }
}

}  // namespace
