// Horizontal slider: first version.
#include "px/widgets.h"

namespace px {

std::shared_ptr<Slider> Slider::create(const std::string& trackFile, const std::string& progressFile,
                                       const std::string& thumbFile) {
    auto slider = std::make_shared<Slider>();
    slider->track_ = Sprite::create(trackFile);
    slider->progress_ = Sprite::create(progressFile);
    slider->thumb_ = Sprite::create(thumbFile);
    slider->addChild(slider->track_, 0);
    slider->addChild(slider->progress_, 1);
    slider->addChild(slider->thumb_, 2);
    slider->layoutParts();
    return slider;
}

Slider::Slider() { setAnchorPoint({0.5f, 0.5f}); }

void Slider::setValue(float v) {
    value_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    layoutParts();
}

void Slider::inspect(Inspector& out) const {
    out.field("value", static_cast<double>(value_));
    out.field("enabled", enabled_);
}

void Slider::layoutParts() {}

bool Slider::onBegan(const Touch& t) {
    (void)t;
    return false;
}
void Slider::onMoved(const Touch& t) { (void)t; }
void Slider::setFromLocal(float x) { (void)x; }

}  // namespace px
