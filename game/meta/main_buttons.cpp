/*
 * Switches the main screen's buttons on or off in one pass, finding the facility buttons by tag
 * and the other menus by handle, and skips whatever is not there.
 */
#include "game/meta/main_buttons.h"

#include "game/data/game_layer.h"
#include "game/data/registry.h"

namespace purrlux {

namespace {

constexpr int kFacilityButtons = kShisetsuCount;

void setEnabled(const px::Handle<px::Menu>& menu, bool on) {
    if (menu) menu->setEnabled(on);
}

}  // namespace

void setMainButtonsEnabled(GameLayer& layer, bool enabled, bool withVideo) {
    for (int i = 0; i < kFacilityButtons; ++i) {
        // Item tags run on across both menus: i = 5 is item 20, in the lower menu.
        const int menuTag = i < kFacilityButtons / 2 ? kTagUpperFacilityMenu : kTagLowerFacilityMenu;
        px::Node* menu = layer.childByTag(menuTag);
        if (!menu) continue;
        if (auto* item = menu->childByTagAs<px::MenuItem>(kTagFirstFacilityButton + i))
            item->setEnabled(enabled);
    }
    setEnabled(layer.gachaMenu, enabled);
    setEnabled(layer.exchangeMenu, enabled);
    setEnabled(layer.shareMenu, enabled);
    setEnabled(layer.midButtonMenu, enabled);
    if (withVideo) setEnabled(layer.videoButtonMenu, enabled);
}

}  // namespace purrlux
