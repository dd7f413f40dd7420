// The big cat shown beside the info boards and on the title, shared by the
// title screen and the info board.
#pragma once

namespace purrlux {

class GameLayer;

inline constexpr const char* kBigCatArmature = "Bigneko_CHR";
inline constexpr const char* kBigCatExport = "Anime/Bigneko_CHR/Bigneko_CHR.ExportJson";
inline constexpr const char* kBigCatSheet = "Anime/Bigneko_CHR/Bigneko_CHR0.plist";
inline constexpr const char* kBigCatTexture = "Anime/Bigneko_CHR/Bigneko_CHR0.png";

// Registers the big cat's animation data (a no-op when it is registered).
void registerBigCat();
// Drops the big cat's animation data, sprite frames and texture.
void releaseBigCat();
// Each completed movement of the big cat picks the next one (set_biganime).
void installBigCatCycle(GameLayer& layer);

}  // namespace purrlux
