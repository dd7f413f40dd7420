// Handlers of screens and rules that arrive with later issues. Each body is
// empty so the frame update, the dispatch table and the start-up can call
// them now; an issue that builds a screen deletes its entries from here.
#include "game/data/game_layer.h"

namespace purrlux {

// Shop, collection book, draws.
void GameLayer::update_shop() {}      // the shop arrives later
void GameLayer::update_gacha() {}     // the draw screen arrives later
void GameLayer::update_zukan() {}     // the collection book arrives later
void GameLayer::gacha_awaset(int) {}  // the draw animation arrives later
void GameLayer::gacha_init() {}       // the draw rules arrive later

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
void GameLayer::TouchZukan(int, int) {}  // the collection book arrives later
void GameLayer::syousaiset(int) {}       // the cat detail view arrives later
void GameLayer::syousai_flick(int) {}    // the cat detail view arrives later

}  // namespace purrlux
