// Small node builders and motions shared by the draw screens and the
// collection book: bitmap-font labels, buttons named after their callbacks,
// one-item menus and the popup rise and drop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/registry.h"
#include "px/action.h"
#include "px/label.h"
#include "px/menu.h"
#include "px/node.h"

namespace purrlux::drawui {

inline constexpr px::Color3B kWhite{255, 255, 255};
inline constexpr px::Color3B kBlack{0, 0, 0};
inline constexpr px::Color3B kGrey{90, 90, 90};
inline constexpr px::Color3B kDimmed{120, 120, 120};

inline std::shared_ptr<px::Label> label(const std::string& text, float scale) {
    std::shared_ptr<px::Label> l = px::Label::createWithBMFont(kBitmapFont, text);
    l->setScale(scale);
    return l;
}

// Anchored at its bottom left and left-aligned, as the panels' text lines are.
inline std::shared_ptr<px::Label> leftLabel(const std::string& text, float scale) {
    std::shared_ptr<px::Label> l = label(text, scale);
    l->setAnchorPoint({0, 0});
    l->setAlignment(px::TextHAlign::Left);
    return l;
}

// A two-frame item named after the callback it calls, so the simulator and a
// tester find it by that name.
inline std::shared_ptr<px::MenuItemSprite> button(const std::string& normal, const std::string& selected,
                                                  const char* callbackName, std::function<void()> callback) {
    std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
        normal, selected, [callback = std::move(callback)](px::MenuItem&) { callback(); });
    item->setName(callbackName);
    return item;
}

inline std::shared_ptr<px::Menu> menuOf(std::shared_ptr<px::MenuItem> item, px::Vec2 position) {
    std::shared_ptr<px::Menu> menu = px::Menu::create({std::move(item)});
    menu->setPosition(position);
    return menu;
}

inline void setMenuEnabled(px::Menu* menu, bool on) {
    if (menu) menu->setEnabled(on);
}

// Up 50, back down 10, fading in: how a popup arrives.
inline px::ActionPtr riseIn() {
    return px::spawn({px::sequence({px::moveBy(0.15, {0, 50}), px::moveBy(0.1, {0, -10})}), px::fadeIn(0.2)});
}

// Down 40 while fading out: how a popup leaves.
inline px::ActionPtr dropOut() {
    return px::spawn({px::moveBy(0.2, {0, -40}), px::fadeOut(0.2)});
}

inline void remove(px::Node* node) {
    if (node) node->removeFromParent(true);
}

}  // namespace purrlux::drawui
