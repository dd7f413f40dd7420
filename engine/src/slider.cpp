// The horizontal slider: a track, the progress picture cropped to the value
// (so its rounded ends are not squashed), and a thumb centred on the value.
//
// Values 0 and 1 lie at the left and right ends of the progress picture,
// which is centred on the track. Only the player's touches call onChanged;
// setValue from code does not.
#include <algorithm>

#include "px/widgets.h"

namespace px {

std::shared_ptr<Slider> Slider::create(const std::string& trackFile, const std::string& progressFile,
                                       const std::string& thumbFile) {
    auto slider = std::make_shared<Slider>();
    slider->track_ = Sprite::create(trackFile);
    slider->progress_ = Sprite::create(progressFile);
    slider->thumb_ = Sprite::create(thumbFile);
    slider->progressFull_ = slider->progress_->spriteFrame();
    slider->progress_->setAnchorPoint({0, 0.5f});
    slider->addChild(slider->track_, 0);
    slider->addChild(slider->progress_, 1);
    slider->addChild(slider->thumb_, 2);
    slider->setContentSize(slider->track_->contentSize());
    slider->layoutParts();
    return slider;
}

Slider::Slider() {
    setAnchorPoint({0.5f, 0.5f});
    auto listener = std::make_shared<TouchListener>();
    listener->needsVisible = true;
    listener->onBegan = [this](const Touch& t) { return onBegan(t); };
    listener->onMoved = [this](const Touch& t) { onMoved(t); };
    setTouchListener(std::move(listener));
}

void Slider::setValue(float v) {
    value_ = std::clamp(v, 0.f, 1.f);
    layoutParts();
}

float Slider::spanWidth() const {
    const float progressWidth = progressFull_ ? progressFull_->sourceSize.width : 0.f;
    return progressWidth > 0 ? progressWidth : contentSize().width;
}

float Slider::spanLeft() const {
    return (contentSize().width - spanWidth()) * 0.5f;
}

void Slider::layoutParts() {
    if (!track_ || !progress_ || !thumb_) return;  // built without create(): nothing to place
    const Size size = contentSize();
    const float middle = size.height * 0.5f;
    track_->setPosition(size.width * 0.5f, middle);

    // The progress picture shows its left part, as wide as the value says.
    if (progressFull_) {
        auto cropped = std::make_shared<SpriteFrame>(*progressFull_);
        cropped->rect.size.width = progressFull_->rect.size.width * value_;
        cropped->sourceSize.width = progressFull_->sourceSize.width * value_;
        cropped->offset = {};
        progress_->setSpriteFrame(std::move(cropped));
        progress_->setVisible(value_ > 0);
    }
    progress_->setPosition(spanLeft(), middle);
    thumb_->setPosition(spanLeft() + spanWidth() * value_, middle);
}

void Slider::setFromLocal(float x) {
    const float width = spanWidth();
    const float v = width > 0 ? std::clamp((x - spanLeft()) / width, 0.f, 1.f) : 0.f;
    if (v == value_) return;
    setValue(v);
    if (!onChanged_) return;
    const auto changed = onChanged_;  // the callback may replace itself
    changed(value_);
}

// A press on the thumb drags it from where it was grabbed; a press elsewhere
// on the track jumps the value there first.
bool Slider::onBegan(const Touch& t) {
    if (!enabled_ || !thumb_) return false;
    const Vec2 local = convertToNodeSpace(t.location);
    if (thumb_->boundingBox().contains(local)) {
        grabOffset_ = local.x - thumb_->position().x;
        return true;
    }
    if (!Rect(Vec2{}, contentSize()).contains(local)) return false;
    grabOffset_ = 0;
    setFromLocal(local.x);
    return true;
}

void Slider::onMoved(const Touch& t) {
    if (!enabled_) return;
    setFromLocal(convertToNodeSpace(t.location).x - grabOffset_);
}

void Slider::inspect(Inspector& out) const {
    out.field("value", static_cast<double>(value_));
    out.field("enabled", enabled_);
}

}  // namespace px
