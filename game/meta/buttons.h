// Small builders the meta screens share: a two-frame button named after the
// callback it calls (so the simulator presses it by that name), its caption
// in the bitmap font, and the rise-in and drop-out of popups.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/registry.h"
#include "px/action.h"
#include "px/label.h"
#include "px/menu.h"

namespace purrlux {

inline constexpr double kPopupFadeSeconds = kFadeSeconds;

inline std::shared_ptr<px::MenuItemSprite> namedButton(const std::string& normal, const std::string& selected,
                                                       const char* callbackName,
                                                       std::function<void()> callback) {
    std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
        normal, selected, [callback = std::move(callback)](px::MenuItem&) { callback(); });
    item->setName(callbackName);
    return item;
}

inline void addCaption(px::Node& item, const std::string& text, float scale, px::Vec2 at) {
    std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, text);
    label->setScale(scale);
    label->setPosition(at);
    item.addChild(label);
}

// Up 50 in 0.15 s and back 10 in 0.1 s, fading in over 0.2 s.
inline px::ActionPtr popupRise() {
    return px::spawn({px::sequence({px::moveBy(0.15, {0, 50}), px::moveBy(0.1, {0, -10})}),
                      px::fadeIn(kPopupFadeSeconds)});
}

// Down 40 while fading out, both over 0.2 s.
inline px::ActionPtr popupDrop() {
    return px::spawn({px::moveBy(kPopupFadeSeconds, {0, -40}), px::fadeOut(kPopupFadeSeconds)});
}

}  // namespace purrlux
