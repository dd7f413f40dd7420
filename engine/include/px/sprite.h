// Sprites: a picture file or a named frame of a loaded sheet.
#pragma once

#include <memory>
#include <string>

#include "px/node.h"
#include "px/render.h"
#include "px/texture.h"

namespace px {

class Sprite : public Node {
public:
    static std::shared_ptr<Sprite> create();  // empty, draws nothing
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithFrameName(const std::string& frameName);
    Sprite();  // empty, anchored at its centre
    const char* typeName() const override { return "Sprite"; }

    void setTexture(const std::string& file);
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFramePtr frame);
    const SpriteFramePtr& spriteFrame() const { return frame_; }
    // The file or frame name this sprite shows ("" for an empty sprite).
    const std::string& resourceName() const { return resource_; }
    bool isPlaceholder() const { return frame_ && frame_->placeholder; }

    void setFlippedX(bool on) { flipX_ = on; }
    bool isFlippedX() const { return flipX_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const override;
    void inspect(Inspector& out) const override;

private:
    SpriteFramePtr frame_;
    std::string resource_;
    bool fromFile_ = false;  // resource_ names a picture file, not a sheet frame
    bool flipX_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace px
