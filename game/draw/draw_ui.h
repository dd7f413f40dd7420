// Small node builders and motions shared by the draw screens and the
// collection book: bitmap-font labels, buttons named after their callbacks,
// one-item menus, the popup rise and drop, and armature ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/core/ui_style.h"
#include "game/data/registry.h"
#include "px/action.h"
#include "px/armature.h"
#include "px/label.h"
#include "px/menu.h"
#include "px/node.h"

namespace purrlux::drawui {

// The tint of the screen behind a popup or the book.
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

// A button carrying two lines of text over its picture, as
// "このねこを / なでるねこに設定".
inline std::shared_ptr<px::MenuItemSprite> twoLineButton(const std::string& normal,
                                                         const std::string& selected,
                                                         const char* callbackName,
                                                         std::function<void()> callback,
                                                         const char* upperLine, const char* lowerLine) {
    std::shared_ptr<px::MenuItemSprite> item = button(normal, selected, callbackName, std::move(callback));
    std::shared_ptr<px::Label> upper = label(upperLine, 0.5f);
    upper->setPosition(128, 60);
    item->addChild(upper);
    std::shared_ptr<px::Label> lower = label(lowerLine, 0.5f);
    lower->setPosition(128, 30);
    item->addChild(lower);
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

// Calls `fn` each time the armature completes a movement.
inline void onComplete(px::Armature& a, std::function<void()> fn) {
    a.setMovementHandler([fn = std::move(fn)](px::Armature&, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) fn();
    });
}

inline void remove(px::Node* node) {
    if (node) node->removeFromParent(true);
}

}  // namespace purrlux::drawui
