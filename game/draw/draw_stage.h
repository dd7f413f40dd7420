// Pieces of the draw's stage that the draw animation, the evolution and the
// collection book's detail view share.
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
// The status panel (statusWindow) at height y: the name and three empty
// lines that syousai_paraon fills.
void addStatusWindow(GameLayer& g, float y, int z);
// The "このねこを / なでるねこに設定" button (syousaiAction) fading in at
// the right of the shown cat, kept in setNekoMenu.
void addSetNekoButton(GameLayer& g, int z);
// Unregisters an export and drops its sheets (".plist") and textures.
void releaseExport(const std::string& exportPath, std::initializer_list<const char*> sheets);

}  // namespace purrlux
