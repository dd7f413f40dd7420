// Pieces of the draw's stage that the draw animation and the evolution
// share.
#pragma once

#include <initializer_list>
#include <string>

namespace purrlux {

class GameLayer;

// The drawn cat (gachaResult) in the current slot at the stage's place,
// starting with `movement` and then cycling its idle movements.
void addDrawnCat(GameLayer& g, const std::string& movement);
// The rarity frame of gachaResult at the top left.
void addRarityMark(GameLayer& g);
// Unregisters an export and drops its sheets (".plist") and textures.
void releaseExport(const std::string& exportPath, std::initializer_list<const char*> sheets);

}  // namespace purrlux
