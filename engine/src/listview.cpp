// Vertical scrolling list: first version.
#include "px/widgets.h"

namespace px {

std::shared_ptr<ListView> ListView::create(Size viewport) {
    auto list = std::make_shared<ListView>();
    list->setContentSize(viewport);
    return list;
}

ListView::ListView() : inner_(Node::create()) {
    addChild(inner_);
    setWantsAnimationStep(true);
}

void ListView::pushBackItem(const NodePtr& item) {
    if (!item) return;
    items_.push_back(item);
    inner_->addChild(item);
    layoutItems();
}

void ListView::removeAllItems() {
    inner_->removeAllChildren();
    items_.clear();
    offset_ = 0;
    layoutItems();
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    layoutItems();
}

void ListView::setScrollOffset(float offset) {
    offset_ = offset < 0 ? 0 : (offset > maxScroll() ? maxScroll() : offset);
    layoutItems();
}

float ListView::innerHeight() const {
    float h = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) h += items_[i]->contentSize().height + (i ? margin_ : 0);
    return h;
}

float ListView::maxScroll() const {
    const float extra = innerHeight() - contentSize().height;
    return extra > 0 ? extra : 0;
}

Node* ListView::itemAt(Vec2 local) const {
    (void)local;
    return nullptr;
}

void ListView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (inner_) layoutItems();
}

void ListView::stepAnimation(float dt) { (void)dt; }

void ListView::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    (void)out;
    (void)world;
    (void)opacity;
    (void)color;
}

void ListView::inspect(Inspector& out) const {
    out.field("items", static_cast<double>(items_.size()));
    out.field("scroll", static_cast<double>(offset_));
}

void ListView::layoutItems() {
    float top = contentSize().height + offset_;
    for (const NodePtr& item : items_) {
        const Size s = item->contentSize();
        item->setPosition(s.width * item->anchorPoint().x, top - s.height + s.height * item->anchorPoint().y);
        top -= s.height + margin_;
    }
}

bool ListView::onBegan(const Touch& t) {
    (void)t;
    return false;
}
void ListView::onMoved(const Touch& t) { (void)t; }
void ListView::onEnded(const Touch& t) { (void)t; }

}  // namespace px
