// The empty handlers of the screens that are not built yet, all in one
// place: the buttons, the frame update's state dispatch and the touch
// routing call them now, and each does nothing until its screen exists. A
// screen that lands deletes its entries here and defines them in its own file.
#include "game/data/game_layer.h"

namespace purrlux {

// Main-screen buttons ("設定", the share logos, the video icon).
void GameLayer::midAction0() {}   // the options screen arrives later
void GameLayer::snsAction0() {}   // sharing arrives later
void GameLayer::snsAction1() {}   // sharing arrives later
void GameLayer::dougaAction() {}  // the rewarded video arrives later

// Title button "データ初期化".
void GameLayer::debugAction4() {}  // the data reset dialog arrives later

// Sharing.
void GameLayer::sns_back() {}  // sharing arrives later

// Back buttons of the help and video boards.
void GameLayer::asobipop_close() {}    // the help pages arrive later
void GameLayer::dougaAction_back() {}  // the video board arrives later

}  // namespace purrlux
