// Menus of buttons.
//
// A Menu is a node whose children are MenuItems. It takes touches before the
// layer beneath it (it is drawn above it). An item fires when the finger is
// released inside the item it went down on. A disabled item, a disabled menu,
// or an item hidden anywhere in its tree never fires and never claims a touch.
// Items are named after the game callback they call, so the simulator can
// press them by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "px/node.h"

namespace px {

class Sprite;
class MenuItem;
using MenuCallback = std::function<void(MenuItem&)>;

class MenuItem : public Node {
public:
    MenuItem();  // anchored at its centre, as buttons are placed by their middle
    const char* typeName() const override { return "MenuItem"; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Fires the callback (the menu calls this on a valid release).
    virtual void activate();
    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    // Hit rectangle in the menu's space (the item's bounding box as drawn).
    Rect hitRect() const { return boundingBox(); }
    void inspect(Inspector& out) const override;

protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn with one of two (or three) sprites: normal, selected while the
// finger is down on it, and optionally disabled. The sprites are children of
// the item; its content size is the normal sprite's.
class MenuItemSprite : public MenuItem {
public:
    static std::shared_ptr<MenuItemSprite> create(std::shared_ptr<Sprite> normal,
                                                  std::shared_ptr<Sprite> selected,
                                                  std::shared_ptr<Sprite> disabled, MenuCallback cb);
    static std::shared_ptr<MenuItemSprite> create(std::shared_ptr<Sprite> normal,
                                                  std::shared_ptr<Sprite> selected, MenuCallback cb);
    // Sprites from named frames of the loaded sheets.
    static std::shared_ptr<MenuItemSprite> createWithFrames(const std::string& normalFrame,
                                                            const std::string& selectedFrame,
                                                            MenuCallback cb);
    // Sprites from picture files.
    static std::shared_ptr<MenuItemSprite> createWithFiles(const std::string& normalFile,
                                                           const std::string& selectedFile, MenuCallback cb);
    const char* typeName() const override { return "MenuItemSprite"; }
    void setEnabled(bool on) override;
    void selected() override;
    void unselected() override;
    Sprite* normalSprite() const { return normal_.get(); }
    Sprite* selectedSprite() const { return selected_.get(); }
    Sprite* disabledSprite() const { return disabled_.get(); }

private:
    void updateShown();
    std::shared_ptr<Sprite> normal_, selected_, disabled_;
};

class Menu : public Node {
public:
    static std::shared_ptr<Menu> create();
    static std::shared_ptr<Menu> create(std::initializer_list<std::shared_ptr<MenuItem>> items);
    static std::shared_ptr<Menu> create(const std::vector<std::shared_ptr<MenuItem>>& items);
    Menu();
    const char* typeName() const override { return "Menu"; }

    void addItem(const std::shared_ptr<MenuItem>& item) { addChild(item); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Lay the items out side by side (or stacked), centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    // The enabled, visible item under a point in world (design) space, the
    // space touches arrive in; topmost first. nullptr if none.
    MenuItem* itemAt(Vec2 worldPoint) const;
    void inspect(Inspector& out) const override;

private:
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t);
    void onTouchCancelled(const Touch& t);
    bool enabled_ = true;
    Handle<MenuItem> tracked_;
};

}  // namespace px
