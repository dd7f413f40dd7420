// Handlers of screens and rules that arrive with later issues. Each body is
// empty so the frame update, the dispatch table and the start-up can call
// them now; an issue that builds a screen deletes its entries from here.
#include "game/data/game_layer.h"

namespace purrlux {

// Title screen and tutorial.
void GameLayer::showTitle() {}   // the title screen arrives later
void GameLayer::tuto_check() {}  // the tutorial arrives later

// Achievements and results.
void GameLayer::achive_check() {}       // achievements arrive later
void GameLayer::update_result(long) {}  // the results screen arrives later

// Shop, collection book, draws.
void GameLayer::update_shop() {}      // the shop arrives later
void GameLayer::update_gacha() {}     // the draw screen arrives later
void GameLayer::update_zukan() {}     // the collection book arrives later
void GameLayer::gacha_awaset(int) {}  // the draw animation arrives later
void GameLayer::gacha_init() {}       // the draw rules arrive later

// Sharing.
void GameLayer::sns_back() {}  // sharing arrives later

// Main-screen animations.
void GameLayer::update_topbutton() {}  // the facility buttons arrive later
void GameLayer::update_mini() {}       // the flying facility icons arrive later
void GameLayer::hiyo_move() {}         // the chick arrives later
void GameLayer::mark_move() {}         // the bobbing marks arrive later
void GameLayer::misec_move() {}        // the per-second count-up arrives later

// Suspend and resume.
void GameLayer::passtime_manage() {}  // offline earnings arrive later
void GameLayer::suspend_save() {}     // the background save arrives with offline earnings
void GameLayer::resume_load() {}      // the foreground reload arrives with offline earnings

// Touch routing.
void GameLayer::touch_eventset() {}  // touch routing arrives later
bool GameLayer::onTouchBegan(const px::Touch&) {
    return true;
}  // touch routing arrives later
void GameLayer::onTouchMoved(const px::Touch&) {}  // touch routing arrives later
void GameLayer::onTouchEnded(const px::Touch&) {}  // touch routing arrives later

}  // namespace purrlux
