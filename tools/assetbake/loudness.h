// Loudness of a mono sound: integrated loudness after ITU-R BS.1770 (K-weighting,
// 400 ms blocks overlapping by 75 %, the absolute gate at -70 LUFS and the
// relative gate 10 LU under the ungated level), so music and effects are
// brought to targets a listener hears as one level. The baker normalises with
// it and the asset tests measure the decoded pack with it.
#pragma once

#include <span>
#include <vector>

namespace bake {

// Every effect is brought to this level; music sits a few dB under it so the
// effects stay readable over it.
inline constexpr double kEffectLoudnessLufs = -16.0;
inline constexpr double kMusicLoudnessLufs = -20.0;
// No sample of a baked sound goes above its ceiling: -1 dBFS for PCM, -2 dBFS
// for MP3, whose coding overshoots sharp clicks by up to about 1 dB, so no
// decoded sample reaches full scale.
inline constexpr float kPcmPeakCeiling = 0.891f;
inline constexpr float kMp3PeakCeiling = 0.794f;

// Integrated loudness in LUFS; a sound shorter than one block is measured as
// one block over its whole length. Silence measures -70 (the absolute gate).
double integratedLoudness(std::span<const float> mono, int sampleRate);

float peakOf(std::span<const float> mono);

// Scales a sound to `targetLufs`. Where that would push peaks past `ceiling`,
// a look-ahead limiter (2 ms ahead, 60 ms release) holds them down and the
// level is raised again to make up for what it took, so short loud
// transients (a thunder clap) reach the same loudness as everything else.
// No sample of the result lies above `ceiling`.
std::vector<float> levelTo(std::vector<float> mono, int sampleRate, double targetLufs, float ceiling);

}  // namespace bake
