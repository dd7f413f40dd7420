// The music loops, composed as a score: a tune written one bar per string
// ("a4/1 c5/.5 ..." = pitch/beats), a chord symbol per bar, and per section
// the patterns the accompaniment plays over those chords. Rendering goes
// through a dry and a room bus, then the loop is folded so the notes still
// ringing at its end sound over its start.
#include "music.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bake {
namespace {

using namespace synth;

constexpr double kTau = 2.0 * std::numbers::pi;

// ---- notation ---------------------------------------------------------------

int pitchClass(char letter) {
    static constexpr std::array<int, 7> fromA = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (letter < 'a' || letter > 'g') throw std::runtime_error(std::string("bad note letter ") + letter);
    return fromA[static_cast<std::size_t>(letter - 'a')];
}

// Sharp or flat after a letter; advances `at` past it.
int accidental(std::string_view text, std::size_t& at) {
    if (at < text.size() && text[at] == '#') return ++at, 1;
    if (at < text.size() && text[at] == 'b') return ++at, -1;
    return 0;
}

struct Note {
    double pitch;  // MIDI; negative = rest
    double beat;   // from the start of the bar
    double beats;
};

// "bb4/1.5" -> B flat 4 for one and a half beats; "r/1" is a rest.
Note parseNote(std::string_view token, double beat) {
    const std::size_t slash = token.find('/');
    if (slash == std::string_view::npos || slash == 0)
        throw std::runtime_error("bad note " + std::string(token));
    double beats = 0;
    const std::string_view length = token.substr(slash + 1);
    const std::string padded = length.starts_with('.') ? "0" + std::string(length) : std::string(length);
    const auto [end, error] = std::from_chars(padded.data(), padded.data() + padded.size(), beats);
    if (error != std::errc() || end != padded.data() + padded.size() || beats <= 0)
        throw std::runtime_error("bad note length " + std::string(token));
    if (token[0] == 'r') return {-1, beat, beats};
    std::size_t at = 1;
    const int semitone = pitchClass(token[0]) + accidental(token, at);
    int octave = 0;
    const auto [octaveEnd, octaveError] = std::from_chars(token.data() + at, token.data() + slash, octave);
    if (octaveError != std::errc() || octaveEnd != token.data() + slash)
        throw std::runtime_error("bad octave in " + std::string(token));
    return {12.0 * (octave + 1) + semitone, beat, beats};
}

std::vector<Note> parseBar(std::string_view bar) {
    std::vector<Note> notes;
    double beat = 0;
    for (std::size_t at = 0; at < bar.size();) {
        const std::size_t space = std::min(bar.find(' ', at), bar.size());
        if (space > at) {
            notes.push_back(parseNote(bar.substr(at, space - at), beat));
            beat += notes.back().beats;
        }
        at = space + 1;
    }
    if (std::fabs(beat - 4.0) > 1e-9)
        throw std::runtime_error("bar of " + std::to_string(beat) + " beats: " + std::string(bar));
    return notes;
}

struct Chord {
    int root;                    // pitch class
    std::vector<int> intervals;  // semitones above the root
    double beat, beats;          // where it sounds in its bar
};

// "F", "Dm", "Gm7", "C7", "Bbmaj7"; two symbols in a bar split it in halves.
Chord parseChord(std::string_view symbol) {
    std::size_t at = 1;
    const int root =
        (pitchClass(static_cast<char>(symbol[0] - 'A' + 'a')) + accidental(symbol, at) + 12) % 12;
    const std::string_view quality = symbol.substr(at);
    if (quality.empty()) return {root, {0, 4, 7}, 0, 0};
    if (quality == "m") return {root, {0, 3, 7}, 0, 0};
    if (quality == "7") return {root, {0, 4, 7, 10}, 0, 0};
    if (quality == "m7") return {root, {0, 3, 7, 10}, 0, 0};
    if (quality == "maj7") return {root, {0, 4, 7, 11}, 0, 0};
    throw std::runtime_error("unknown chord " + std::string(symbol));
}

std::vector<Chord> parseChords(std::string_view bar) {
    std::vector<Chord> chords;
    for (std::size_t at = 0; at < bar.size();) {
        const std::size_t space = std::min(bar.find(' ', at), bar.size());
        if (space > at) chords.push_back(parseChord(bar.substr(at, space - at)));
        at = space + 1;
    }
    const double span = 4.0 / static_cast<double>(chords.size());
    for (std::size_t i = 0; i < chords.size(); ++i) {
        chords[i].beat = span * static_cast<double>(i);
        chords[i].beats = span;
    }
    return chords;
}

// The chord's tones placed in the octave from `low` up, lowest first.
std::vector<double> voicing(const Chord& chord, int low) {
    std::vector<double> notes;
    for (const int interval : chord.intervals) {
        const int pc = (chord.root + interval) % 12;
        notes.push_back(low + (pc - low % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

double rootIn(const Chord& chord, int low) {
    return low + (chord.root - low % 12 + 12) % 12;
}

// ---- the theme's score ------------------------------------------------------

constexpr int kBars = 32;
constexpr double kBeat = 60.0 / 90.0;

enum class Section { A, A2, Bridge, A3 };

Section sectionOf(int bar) {
    return static_cast<Section>(bar / 8);
}

constexpr std::array<const char*, kBars> kTune = {
    // A: the tune
    "a4/1 c5/1 f5/1.5 e5/.5",
    "d5/1 c5/1 a4/2",
    "bb4/1 d5/1 f5/1 d5/.5 c5/.5",
    "c5/1 bb4/.5 a4/.5 g4/2",
    "a4/1 c5/1 f5/1.5 g5/.5",
    "a5/1 g5/.5 f5/.5 e5/2",
    "d5/1 f5/1 e5/1 g5/1",
    "f5/3 r/1",
    // A': the same opening, a new answer
    "a4/.5 bb4/.5 c5/1 f5/1.5 e5/.5",
    "d5/1 e5/.5 d5/.5 c5/1 a4/1",
    "bb4/1 d5/1 g5/1.5 f5/.5",
    "e5/1 d5/.5 e5/.5 c5/2",
    "c5/1 e5/1 a5/1.5 g5/.5",
    "f5/1 e5/.5 f5/.5 d5/2",
    "bb4/1 d5/1 c5/1 e5/1",
    "f5/2 c5/1 a4/1",
    // B: the bridge, long notes on the flute
    "f5/3 d5/1",
    "e5/2 c5/1 e5/1",
    "c5/3 e5/1",
    "f5/2 e5/1 d5/1",
    "bb4/1.5 d5/.5 g5/2",
    "e5/1.5 f5/.5 g5/2",
    "a5/2 f5/1 d5/1",
    "e5/1 d5/1 c5/1 bb4/1",
    // A'': the tune comes home, higher, and turns around into A
    "a4/1 c5/1 f5/1 a5/1",
    "g5/.5 f5/.5 e5/.5 f5/.5 d5/2",
    "d5/1 f5/1 bb5/1.5 a5/.5",
    "g5/1 e5/1 c5/2",
    "a5/1 g5/1 e5/1 c5/1",
    "f5/1 a5/1 d6/1.5 c6/.5",
    "bb5/1 a5/1 g5/1 e5/1",
    "f5/2 r/1 c5/1",
};

constexpr std::array<const char*, kBars> kChords = {
    "F",  "Dm", "Bb", "C",  "F",  "Am", "Bb C",   "F",     // A
    "F",  "Dm", "Gm", "C",  "Am", "Dm", "Gm7 C7", "F",     // A'
    "Bb", "C",  "Am", "Dm", "Gm", "C",  "Am Dm",  "C7",    // B
    "F",  "Dm", "Bb", "C",  "Am", "Dm", "Bb C",   "F C7",  // A''
};

// Two buses: `dry` straight to the mix, `room` through the reverb.
struct Buses {
    Samples dry, room;
};

class Performer {
public:
    explicit Performer(Buses& buses) : buses_(buses), human_(2024) {}

    // Plays `voice` at bar/beat, a few milliseconds early or late and a
    // little louder or softer, as a player would.
    void play(const Samples& voice, int bar, double beat, float gain, float send) {
        const double at = std::max(0.0, (bar * 4 + beat) * kBeat + 0.005 * human_.next());
        const float g = gain * (1.f + 0.06f * human_.next());
        mix(buses_.dry, at, voice, g);
        if (send > 0) mix(buses_.room, at, voice, g * send);
    }
    std::uint32_t seed() { return nextSeed_++; }

private:
    Buses& buses_;
    Noise human_;
    std::uint32_t nextSeed_ = 1000;
};

void playTune(Performer& p) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Section section = sectionOf(bar);
        bool first = true;
        for (const Note& n : parseBar(kTune[static_cast<std::size_t>(bar)])) {
            if (n.pitch < 0) continue;
            const double hz = midiToHz(n.pitch);
            const double held = n.beats * kBeat;
            if (section == Section::Bridge) {
                p.play(flute(hz, held * 0.96, p.seed()), bar, n.beat, 0.3f, 0.5f);
                continue;
            }
            p.play(marimba(hz, held + 0.6), bar, n.beat, 0.5f, 0.35f);
            if (section == Section::A3) {
                p.play(flute(hz / 2, held * 0.96, p.seed()), bar, n.beat, 0.16f, 0.5f);
                if (first) p.play(bell(hz * 2, 1.4, 0.5), bar, n.beat, 0.07f, 0.6f);
            }
            first = false;
        }
    }
}

// Chord instruments: the piano's rhythm, the pad of the bridge, the bell's
// counter line of A'.
void playChords(Performer& p) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Section section = sectionOf(bar);
        for (const Chord& c : parseChords(kChords[static_cast<std::size_t>(bar)])) {
            const std::vector<double> tones = voicing(c, 55);
            // A piano hit at a beat of the bar, if that beat belongs to this chord.
            const auto hit = [&](double barBeat, double beats, float gain) {
                if (barBeat < c.beat || barBeat >= c.beat + c.beats) return;
                for (const double t : tones)
                    p.play(electricPiano(midiToHz(t), beats * kBeat), bar, barBeat, gain, 0.4f);
            };
            switch (section) {
                case Section::A:
                    hit(0, 1.9, 0.09f);
                    hit(2, 1.9, c.beat > 0 ? 0.09f : 0.07f);
                    break;
                case Section::A2:
                    hit(c.beat, 0.9, 0.07f);
                    hit(1.5, 0.35, 0.08f);
                    hit(3.5, 0.35, 0.08f);
                    p.play(bell(midiToHz(voicing(c, 84)[static_cast<std::size_t>(bar % 2 + 1)]), 1.6, 0.6),
                           bar, c.beat, 0.05f, 0.7f);
                    break;
                case Section::Bridge:
                    p.play(organ(tones, c.beats * kBeat + 0.2), bar, c.beat, 0.045f, 0.6f);
                    hit(c.beat, c.beats - 0.1, 0.05f);
                    break;
                case Section::A3:
                    hit(0, 1.4, 0.08f);
                    hit(1.5, 1.4, 0.07f);
                    if (c.beat > 0 && c.beat != 3) hit(c.beat, 0.9, 0.07f);
                    hit(3, 0.9, 0.06f);
                    break;
            }
        }
    }
}

// The harp's broken chords, one pattern of chord-tone indices per section.
void playArpeggios(Performer& p) {
    static constexpr std::array<int, 8> rising = {0, 1, 2, 3, 2, 1, 2, 1};
    static constexpr std::array<int, 8> rocking = {0, 2, 1, 3, 0, 2, 1, 2};
    static constexpr std::array<int, 8> falling = {4, 3, 2, 1, 3, 2, 1, 0};
    for (int bar = 0; bar < kBars; ++bar) {
        const Section section = sectionOf(bar);
        for (const Chord& c : parseChords(kChords[static_cast<std::size_t>(bar)])) {
            std::vector<double> tones = voicing(c, 57);
            tones.push_back(tones.front() + 12);
            tones.push_back(tones[1] + 12);
            const double step = section == Section::A ? 1.0 : 0.5;
            const std::array<int, 8>& pattern = section == Section::A2       ? rising
                                                : section == Section::Bridge ? rocking
                                                                             : falling;
            const float gain = section == Section::Bridge ? 0.07f : 0.1f;
            int index = 0;
            for (double at = 0; at < c.beats - 1e-9; at += step, ++index) {
                const int tone =
                    section == Section::A ? index % 4 : pattern[static_cast<std::size_t>(index % 8)];
                p.play(harp(midiToHz(tones[static_cast<std::size_t>(tone)]), 1.6), bar, c.beat + at, gain,
                       0.5f);
            }
        }
    }
}

void playBass(Performer& p) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Section section = sectionOf(bar);
        for (const Chord& c : parseChords(kChords[static_cast<std::size_t>(bar)])) {
            const double root = rootIn(c, 38);
            const double fifth = root + 7;
            const auto note = [&](double offset, double pitch, double beats) {
                if (offset < c.beats)
                    p.play(roundBass(midiToHz(pitch), beats * kBeat), bar, c.beat + offset, 0.34f, 0);
            };
            switch (section) {
                case Section::A:
                    note(0, root, std::min(c.beats, 2.0));
                    note(2, fifth, 2);
                    break;
                case Section::A2:
                    note(0, root, 0.95);
                    note(1, fifth, 0.95);
                    note(2, root + 12, 0.95);
                    note(3, fifth, 0.95);
                    break;
                case Section::Bridge:
                    note(0, root, c.beats);
                    break;
                case Section::A3:
                    note(0, root, 1);
                    note(1.5, root + 12, 0.5);
                    note(2, root, 1);
                    note(3, fifth, 0.5);
                    note(3.5, root + 12, 0.5);
                    break;
            }
        }
    }
}

void playDrums(Performer& p) {
    const auto kick = [&](int bar, double beat, float gain) {
        p.play(drum(p.seed(), 110, 45, 0.35, 0.1), bar, beat, 0.3f * gain, 0.05f);
    };
    const auto brush = [&](int bar, double beat, float gain) {
        p.play(bandNoise(p.seed(), 0.25, 600, 5000, 0.07), bar, beat, 0.1f * gain, 0.3f);
    };
    const auto shaker = [&](int bar, double beat, float gain) {
        p.play(bandNoise(p.seed(), 0.07, 4000, 12000, 0.02, 0.008), bar, beat, 0.12f * gain, 0.2f);
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const Section section = sectionOf(bar);
        const double shakerStep = section == Section::A3 ? 0.25 : 0.5;
        for (double at = 0; at < 4; at += shakerStep) {
            const bool offBeat = std::fmod(at, 1.0) > 0;
            shaker(bar, at, (offBeat ? 1.f : 0.6f) * (section == Section::Bridge ? 0.7f : 1.f));
        }
        kick(bar, 0, 1.f);
        switch (section) {
            case Section::A:
                kick(bar, 2, 0.6f);
                break;
            case Section::A2:
                kick(bar, 2, 0.9f);
                brush(bar, 1, 1.f);
                brush(bar, 3, 1.f);
                break;
            case Section::Bridge:
                brush(bar, 2, 0.8f);
                if (bar == 23)  // the fill that carries the bridge back into the tune
                    for (int k = 0; k < 12; ++k)
                        brush(bar, 1 + k * 0.25, 0.4f + 0.05f * static_cast<float>(k));
                break;
            case Section::A3:
                kick(bar, 1.5, 0.5f);
                kick(bar, 2, 0.9f);
                brush(bar, 1, 1.f);
                brush(bar, 3, 1.f);
                break;
        }
    }
}

// ---- the draw's roll ------------------------------------------------------

constexpr double kRollSeconds = 10.0;
// Layers of the roll, each twice as fast as the one below; all speed up
// together, doubling over one loop, and fade in at the bottom and out at the
// top, so after one loop every layer stands where the next one started.
constexpr int kRollLayers = 4;
// Strokes of the slowest layer per loop; a whole number makes every layer
// land on its own first stroke again at the loop point.
constexpr int kSlowestStrokes = 64;

double layerWeight(int layer, double t) {
    const double s = std::sin(std::numbers::pi * (layer + t / kRollSeconds) / kRollLayers);
    return s * s;
}

void playRollStrokes(Samples& out) {
    const int strokes = kSlowestStrokes << (kRollLayers - 1);
    Noise jitter(501);
    for (int j = 0; j < strokes; ++j) {
        // The fastest layer's j-th stroke; slower layers share every 2nd, 4th, ... one.
        const double t = kRollSeconds * std::log2(1.0 + static_cast<double>(j) / strokes);
        double weight = 0;
        for (int layer = 0; layer < kRollLayers; ++layer)
            if (j % (1 << (kRollLayers - 1 - layer)) == 0) weight += layerWeight(layer, t);
        const float hand = j % 2 ? 0.85f : 1.f;
        const float gain = static_cast<float>(weight) * hand * (1.f + 0.08f * jitter.next());
        const auto seed = static_cast<std::uint32_t>(600 + j);
        mix(out, t, bandNoise(seed, 0.12, 700, 7000, 0.035), 0.55f * gain);
        mix(out, t, blip(330, 220, 0.05, 0.014), 0.1f * gain);
    }
}

// Weight of an octave partial by its height: loud in the middle, silent at
// the ends, so partials enter at the bottom and leave at the top unheard.
double octaveWeight(double octavesUp, double octaves) {
    const double s = std::sin(std::numbers::pi * octavesUp / octaves);
    return s * s;
}

// Cycles the lowest partial turns in one loop while its pitch doubles: a
// whole number, so every partial (2x, 4x, ... as many) ends the loop in the
// phase the next one up starts it with, and the drone joins without a click.
constexpr double kLowestCycles = 800;

// The lowest partial's frequency at time t, one octave higher per loop
// (about 55 Hz at the start).
double risingBase(double t) {
    return kLowestCycles * std::numbers::ln2 / kRollSeconds * std::pow(2.0, t / kRollSeconds);
}

void playRisingDrone(Samples& out) {
    constexpr int kOctaves = 6;
    const std::size_t length = samplesFor(kRollSeconds);
    if (out.size() < length) out.resize(length, 0.f);
    for (int octave = 0; octave < kOctaves; ++octave) {
        for (std::size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double position = octave + t / kRollSeconds;
            // Phase of a partial whose frequency doubles per loop, integrated exactly.
            const double cycles =
                kLowestCycles * std::pow(2.0, octave) * (std::pow(2.0, t / kRollSeconds) - 1.0);
            out[i] += static_cast<float>(0.09 * octaveWeight(position, kOctaves) *
                                         std::sin(kTau * (cycles - std::floor(cycles))));
        }
    }
}

void playRisingToms(Samples& out) {
    constexpr int kHits = 16;
    constexpr int kOctaves = 5;
    for (int k = 0; k < kHits; ++k) {
        const double t = kRollSeconds * k / kHits;
        for (int octave = 0; octave < kOctaves; ++octave) {
            const double position = octave + t / kRollSeconds;
            const double hz = risingBase(t) * std::pow(2.0, octave);
            const float gain = static_cast<float>(0.6 * octaveWeight(position, kOctaves));
            mix(out, t, blip(hz * 1.15, hz, 0.6, 0.22, 0.002), k % 4 == 0 ? gain : gain * 0.75f);
        }
    }
}

}  // namespace

Samples mainTheme() {
    Buses buses;
    Performer performer(buses);
    playTune(performer);
    playChords(performer);
    playArpeggios(performer);
    playBass(performer);
    playDrums(performer);
    Samples song = std::move(buses.dry);
    mix(song, 0, reverb(buses.room), 0.6f);
    return folded(std::move(song), samplesFor(kBars * 4 * kBeat));
}

Samples drawRoll() {
    Samples roll;
    playRollStrokes(roll);
    playRisingToms(roll);
    playRisingDrone(roll);
    return folded(std::move(roll), samplesFor(kRollSeconds));
}

}  // namespace bake
