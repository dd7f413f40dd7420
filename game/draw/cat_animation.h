// Per-cat animation resources: the file names of a cat's export, and the
// sparkle rules, free of the engine so they are checked on their own.
#pragma once

#include <cstdint>
#include <string>

namespace purrlux {

// "neko/Neko_CHR<N>/Neko_CHR<N>" for the cat's display number N ("001");
// the export, sheet and texture add ".ExportJson", "0.plist" and "0.png".
std::string catAnimationBase(const std::string& number);
// The armature inside that export: "Neko_CHR<N>".
std::string catArmatureName(const std::string& number);

// Scale of a sparkle around a cat of `kind` for s = A32 mod 4: rarer cats
// get more and larger sparkles; 0 hides it until its next movement.
float sparkleScale(int kind, std::uint32_t s);

// Where one sparkle goes next, from four fresh 32-bit values: a rectangle
// around the cat from (W/2 - 170, 350) to (W/2 + 169, 759), turned 0..44
// degrees, and which of the four sparkle movements it plays.
struct SparklePlace {
    float x = 0, y = 0;
    float rotation = 0;
    int movement = 0;
};
SparklePlace sparklePlace(float visibleWidth, std::uint32_t ax, std::uint32_t ay, std::uint32_t arot,
                          std::uint32_t amove);

}  // namespace purrlux
