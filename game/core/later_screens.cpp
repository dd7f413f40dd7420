// The empty handlers of the screens that are not built yet, all in one
// place: the buttons, the frame update's state dispatch and the touch
// routing call them now, and each does nothing until its screen exists. A
// screen that lands deletes its entries here and defines them in its own file.
#include "game/data/game_layer.h"

namespace purrlux {

// Main-screen buttons ("設定", "お店", the share logos, the video icon) and the
// chick.
void GameLayer::midAction0() {}   // the options screen arrives later
void GameLayer::midAction2() {}   // the shop arrives later
void GameLayer::snsAction0() {}   // sharing arrives later
void GameLayer::snsAction1() {}   // sharing arrives later
void GameLayer::dougaAction() {}  // the rewarded video arrives later
void GameLayer::showHiyo() {}     // the chick arrives later

// Title button "データ初期化".
void GameLayer::debugAction4() {}  // the data reset dialog arrives later

// Per-state frame handler of the shop.
void GameLayer::update_shop() {}  // the shop arrives later

// Sharing.
void GameLayer::sns_back() {}  // sharing arrives later

// Back buttons of the help and video boards.
void GameLayer::asobipop_close() {}    // the help pages arrive later
void GameLayer::dougaAction_back() {}  // the video board arrives later

// Main-screen animations.
void GameLayer::hiyo_move() {}  // the chick arrives later

// Touches of later screens, routed by game/core/touch.cpp.
void GameLayer::hiyo_touch(int, int) {}  // the chick arrives later
void GameLayer::TouchShop(int, int) {}   // the shop arrives later
void GameLayer::shopmesset(int) {}       // the shop arrives later
void GameLayer::shop_buy(int) {}         // the shop arrives later

}  // namespace purrlux
