// The art step of the baker: draws the game's pictures, sheets and armatures.
// Implemented in the art_*.cpp files of this directory.
//
// The baker runs bakeArt first, then its own steps (fonts, sounds, particles,
// credits page), then Pack::finish(), which draws a labelled stand-in for any
// manifest entry nobody wrote. So bakeArt may draw as much or as little as it
// likes; whatever it leaves out still exists in the pack, just plainly.
//
// Contract for bakeArt:
//  - write through `pack` only (Pack::writePng / addSheet / writeArmature);
//  - be deterministic: no clock, no unseeded randomness, no dependence on
//    thread scheduling (seed per cat from its index; bake::parallelFor is fine);
//  - take movement lengths and loop flags from the manifest (ExportEntry ->
//    ArmatureEntry -> MovementEntry), and put every frame an armature displays
//    into that export's sheet(s);
//  - leave files the baker itself makes alone: fonts/*, sound/*, par/*.plist,
//    html/* (the particle textures "par/*.png" are art's, see the manifest).
#pragma once

#include <string>

#include "manifest.h"
#include "pack.h"

namespace bake {

void bakeArt(Pack& pack, const Manifest& manifest);

// The desktop application icon at every hicolor size, as
// "NxN/apps/<appId>.png" (art_app_icon.cpp). Not part of the game's pack.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
void bakeAppIcons(Pack& pack, const std::string& appId);

}  // namespace bake
