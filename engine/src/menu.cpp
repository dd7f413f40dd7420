/*
 * Turns touches on a menu's child items into presses and callbacks. The menu's touch listener
 * finds the topmost pressable item under a new touch and tracks it until that touch ends or is
 * cancelled, selecting and unselecting it as the finger slides on and off. A release over the item
 * activates it, which runs its callback. Sprite items swap their visible picture whenever their
 * enabled or selected state changes.
 */
#include "px/menu.h"

#include "px/sprite.h"
#include "px/touch.h"

namespace px {

// ---- MenuItem ------------------------------------------------------------------

MenuItem::MenuItem() {
    // The alignment methods of Menu position items by their centre and so count on this anchor.
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or its whole menu: keep both the item
    // and the callback alive until it returns.
    const NodePtr keepAlive = weak_from_this().lock();
    const MenuCallback callback = callback_;
    callback(*this);
}

void MenuItem::inspect(Inspector& out) const {
    out.field("enabled", enabled_);
}

// ---- MenuItemSprite ------------------------------------------------------------

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(std::shared_ptr<Sprite> normal,
                                                       std::shared_ptr<Sprite> selected,
                                                       std::shared_ptr<Sprite> disabled, MenuCallback cb) {
    auto item = std::make_shared<MenuItemSprite>();
    // A missing normal picture becomes an empty sprite, so normal_ is never null; the size below
    // and updateShown() depend on that.
    if (!normal) normal = Sprite::create();
    item->normal_ = std::move(normal);
    item->selected_ = std::move(selected);
    item->disabled_ = std::move(disabled);
    item->callback_ = std::move(cb);
    // The pictures fill the item from its bottom-left corner; the item's own
    // anchor places it.
    for (Sprite* sprite : {item->normal_.get(), item->selected_.get(), item->disabled_.get()}) {
        if (!sprite) continue;
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
    }
    item->addChild(item->normal_);
    if (item->selected_) item->addChild(item->selected_);
    if (item->disabled_) item->addChild(item->disabled_);
    // Only the normal picture sets the size; a larger selected or disabled one does not enlarge
    // the item.
    item->setContentSize(item->normal_->contentSize());
    item->updateShown();
    return item;
}

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(std::shared_ptr<Sprite> normal,
                                                       std::shared_ptr<Sprite> selected, MenuCallback cb) {
    return create(std::move(normal), std::move(selected), nullptr, std::move(cb));
}

std::shared_ptr<MenuItemSprite> MenuItemSprite::createWithFrames(const std::string& normalFrame,
                                                                 const std::string& selectedFrame,
                                                                 MenuCallback cb) {
    return create(Sprite::createWithFrameName(normalFrame), Sprite::createWithFrameName(selectedFrame),
                  std::move(cb));
}

std::shared_ptr<MenuItemSprite> MenuItemSprite::createWithFiles(const std::string& normalFile,
                                                                const std::string& selectedFile,
                                                                MenuCallback cb) {
    return create(Sprite::create(normalFile), Sprite::create(selectedFile), std::move(cb));
}

void MenuItemSprite::setEnabled(bool on) {
    // The base class goes first so that updateShown() picks the picture from the new state.
    MenuItem::setEnabled(on);
    updateShown();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::updateShown() {
    // Exactly one picture shows: disabled (or normal when there is no disabled
    // picture), selected while pressed (or normal), else normal.
    Sprite* shown = normal_.get();
    // Disabled wins over selected: an item disabled while pressed shows its disabled picture, or
    // the normal one if it has none.
    if (!enabled_) {
        if (disabled_) shown = disabled_.get();
    } else if (isSelected() && selected_) {
        shown = selected_.get();
    }
    for (Sprite* sprite : {normal_.get(), selected_.get(), disabled_.get()})
        if (sprite) sprite->setVisible(sprite == shown);
}

// ---- Menu ------------------------------------------------------------------------

std::shared_ptr<Menu> Menu::create() {
    return std::make_shared<Menu>();
}

std::shared_ptr<Menu> Menu::create(std::initializer_list<std::shared_ptr<MenuItem>> items) {
    return create(std::vector<std::shared_ptr<MenuItem>>(items));
}

std::shared_ptr<Menu> Menu::create(const std::vector<std::shared_ptr<MenuItem>>& items) {
    auto menu = create();
    // Null entries are skipped, so callers may pass optional items.
    for (const auto& item : items)
        if (item) menu->addItem(item);
    return menu;
}

Menu::Menu() {
    // The listener lives and dies with this node and is only called while the
    // node is in the running scene, so capturing `this` is safe.
    auto listener = std::make_shared<TouchListener>();
    listener->swallow = true;
    listener->needsVisible = true;
    listener->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const Touch& t) { onTouchEnded(t); };
    listener->onCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    setTouchListener(std::move(listener));
}

// Lays the children out in a row centred on the menu's origin, using scaled widths. Widths 100 and
// 60 with padding 20 total 180: x starts at -90, the centres land at -40 and 60, and the row ends
// at 90. Hidden children take up space too.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& items = children();
    float total = 0;
    for (const NodePtr& item : items) total += item->contentSize().width * item->scaleX();
    // Without the empty check, size() - 1 would wrap round to a huge unsigned value.
    if (!items.empty()) total += padding * static_cast<float>(items.size() - 1);
    float x = -total / 2;
    for (const NodePtr& item : items) {
        const float width = item->contentSize().width * item->scaleX();
        item->setPosition(x + width / 2, 0);
        x += width + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // First item on top, as a column reads.
    const auto& items = children();
    float total = 0;
    for (const NodePtr& item : items) total += item->contentSize().height * item->scaleY();
    if (!items.empty()) total += padding * static_cast<float>(items.size() - 1);
    // y is the top edge of the next item and moves down. Two items 40 high with padding 10 total
    // 90, so y starts at 45 and the centres land at 25 and -25.
    float y = total / 2;
    for (const NodePtr& item : items) {
        const float height = item->contentSize().height * item->scaleY();
        item->setPosition(0, y - height / 2);
        y -= height + padding;
    }
}

namespace {

// Asked again on every move and at release, because an item can be disabled, hidden or removed
// while the finger is down.
bool canBePressed(const MenuItem& item) {
    return item.isEnabled() && item.isVisibleInTree() && !item.isRemoved();
}

// The hit rectangle is compared in this menu's space, which only fits a direct child; a tracked
// item may have changed parent since the touch began.
bool hits(const Menu& menu, const MenuItem& item, Vec2 worldPoint) {
    return item.parent() == &menu && item.hitRect().contains(menu.convertToNodeSpace(worldPoint));
}

}  // namespace

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& items = children();
    const Vec2 local = convertToNodeSpace(worldPoint);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {  // topmost first
        // Children that are not menu items are passed over. An item that cannot be pressed does
        // not block one beneath it.
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && canBePressed(*item) && item->hitRect().contains(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
    // One touch at a time: while an item is tracked, a second finger is refused.
    if (!enabled_ || tracked_) return false;
    MenuItem* item = itemAt(t.location);
    if (!item) return false;  // not ours: let the layer below have it
    tracked_ = Handle<MenuItem>(std::static_pointer_cast<MenuItem>(item->self()));
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& t) {
    MenuItem* item = tracked_.get();
    if (!item) return;
    // Sliding off the button lets go of it; sliding back on presses it again.
    const bool inside = enabled_ && canBePressed(*item) && hits(*this, *item, t.location);
    if (inside && !item->isSelected()) item->selected();
    if (!inside && item->isSelected()) item->unselected();
}

void Menu::onTouchEnded(const Touch& t) {
    MenuItem* item = tracked_.get();
    // Tracking ends before the callback can run, so the menu holds no stale press whatever the
    // callback does.
    tracked_.reset();
    if (!item) return;
    // Tested before the state changes below, and without regard to whether the item is currently
    // selected: the release point decides.
    const bool inside = enabled_ && canBePressed(*item) && hits(*this, *item, t.location);
    item->unselected();
    // Activation comes last because the callback may remove the item or this menu; nothing here is
    // touched afterwards.
    if (inside) item->activate();
}

void Menu::onTouchCancelled(const Touch&) {
    // A cancelled touch restores the item's look but never activates it.
    if (MenuItem* item = tracked_.get()) item->unselected();
    tracked_.reset();
}

void Menu::inspect(Inspector& out) const {
    out.field("enabled", enabled_);
}

}  // namespace px
