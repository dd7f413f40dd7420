// Small pieces every screen builds from the state record: the picture of
// the chosen background, the caption on the title board and the frame over
// a scrolling list.
#pragma once

#include <string>

namespace purrlux {

class GameLayer;

// "bg/<chosen background><suffix>.png"; the first background when the
// choice is out of range.
std::string backgroundFile(const GameLayer& g, const char* suffix);
// The caption label of titleBoard (none while the board is missing).
void setScreenCaption(GameLayer& g, const char* text);
// The frame over the top of a sub-screen (topFrame): the shop's and the
// results' "topframe.png", the draw screen's "gentei_frame.png"; fading in.
void addTopFrame(GameLayer& g, const char* picture);

}  // namespace purrlux
