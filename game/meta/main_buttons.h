// Locking and unlocking the main screen's buttons while a board, a video or a
// share has the screen: the ten facility buttons and the menus of the row.
#pragma once

namespace purrlux {

class GameLayer;

// The facility buttons (items 15..24 of the menus tagged 25 and 26) and the
// draw, exchange, share and mid-button menus; the video button is left to the
// main screen's frame rule unless `withVideo` says otherwise.
void setMainButtonsEnabled(GameLayer& layer, bool enabled, bool withVideo = false);

}  // namespace purrlux
