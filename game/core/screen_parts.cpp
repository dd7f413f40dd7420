/*
 * Builds the background's file name from the saved choice, and changes the title caption and top
 * frame on the layer; the caption call does nothing when the board or its label is missing.
 */
#include "game/core/screen_parts.h"

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/action.h"
#include "px/sprite.h"

namespace purrlux {

std::string backgroundFile(const GameLayer& g, const char* suffix) {
    const int choice = g.bgChoice >= 0 && g.bgChoice < kBackgroundCount ? g.bgChoice : 0;
    return "bg/" + g.bgNames[choice] + suffix + ".png";
}

void setScreenCaption(GameLayer& g, const char* text) {
    if (!g.titleBoard) return;
    if (auto* caption = g.titleBoard->childByTagAs<px::Label>(kTagScreenTitle)) caption->setString(text);
}

void addTopFrame(GameLayer& g, const char* picture) {
    std::shared_ptr<px::Sprite> frame = px::Sprite::createWithFrameName(picture);
    frame->setPosition(g.visibleSize.width / 2, 863);
    // Fully transparent before it is added, so the fade-in starts from nothing.
    frame->setOpacity(0);
    g.addChild(frame, kZSubLabel);
    g.topFrame = frame;
    frame->runAction(px::fadeIn(kFadeSeconds));
}

}  // namespace purrlux
