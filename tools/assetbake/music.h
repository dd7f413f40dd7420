// The game's two music loops. Each buffer is exactly one loop: played again
// from its first sample it continues without a seam.
#pragma once

#include "synth.h"

namespace bake {

// The title and main-screen theme: 32 bars at 90 bpm (85.3 s) in F major.
// A states the tune, A' varies it over a fuller accompaniment, B is a bridge
// on a flute, A'' brings the tune back and turns around into A.
synth::Samples mainTheme();

// The draw's drum roll (10 s): a roll that keeps speeding up and toms and a
// drone that keep rising, built so that the end of the loop sounds exactly
// like its start (the tempo and the pitch climb forever without a jump).
synth::Samples drawRoll();

}  // namespace bake
