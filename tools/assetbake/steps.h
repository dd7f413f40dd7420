// The baker's own steps (everything but the art): fonts, sounds, particle
// descriptions and the credits page. Each writes its manifest entries
// through the Pack and throws std::runtime_error with a clear message when a
// source it needs (a system font file, ...) is missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "manifest.h"
#include "pack.h"

namespace bake {

// Characters the bitmap font must cover: printable ASCII, the kana, common
// punctuation and kanji, and every character of the string literals found
// in the .cpp/.h files under `textRoot` (recursively; missing root = none).
std::set<char32_t> gatherCharacters(const std::filesystem::path& textRoot);
// The UTF-8 string literals of one C++ source text, decoded.
std::vector<std::u32string> stringLiterals(const std::string& source);

// The bitmap font(s) of the manifest ("fonts/font.fnt" + page pictures).
void bakeBitmapFonts(Pack& pack, const Manifest& manifest, const std::set<char32_t>& characters);
// The TrueType files, copied from their system sources.
void bakeTrueTypeFonts(Pack& pack, const Manifest& manifest);
// Every sound of the manifest, synthesised (.wav as PCM, .mp3 through LAME).
void bakeSounds(Pack& pack, const Manifest& manifest);
// Particle descriptions (.plist) of the manifest.
void bakeParticles(Pack& pack, const Manifest& manifest);
// "html/copyright.html": credits and licences.
void bakeCredits(Pack& pack, const Manifest& manifest);

// Encoders (exposed for the tests of the sound step).
std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int sampleRate);
// A `loop` is encoded so a gapless decoder plays its last sample straight
// into its first (see mp3.cpp).
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& mono, int sampleRate, bool loop = false);

}  // namespace bake
