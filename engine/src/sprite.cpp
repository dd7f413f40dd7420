// Sprites: one textured quad per sprite.
#include "px/sprite.h"

#include "px/engine.h"

namespace px {

std::shared_ptr<Sprite> Sprite::create() {
    return std::make_shared<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = create();
    sprite->setTexture(file);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    auto sprite = create();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setTexture(const std::string& file) {
    const TexturePtr texture = engine().textures().get(file);
    auto whole = std::make_shared<SpriteFrame>();
    whole->name = file;
    whole->texture = texture;
    whole->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    whole->sourceSize = whole->rect.size;
    whole->placeholder = texture->isPlaceholder();
    setSpriteFrame(std::move(whole));
    resource_ = file;
    fromFile_ = true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(engine().spriteFrames().frameOrPlaceholder(frameName));
    resource_ = frameName;
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    frame_ = std::move(frame);
    // assign/clear keep the name's buffer: an animation switching frames
    // every step does not allocate a copy of each name.
    if (frame_)
        resource_.assign(frame_->name);
    else
        resource_.clear();
    fromFile_ = false;
    setContentSize(frame_ ? frame_->sourceSize : Size{});
}

// The trimmed rectangle sits inside the untrimmed source box, its centre moved
// by the frame's offset. A rotated frame is stored turned 90 degrees clockwise,
// so the picture's bottom-left corner is the stored region's top-left corner.
void Sprite::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    if (!frame_ || !frame_->texture) return;
    const SpriteFrame& f = *frame_;
    const Texture& texture = *f.texture;
    if (texture.width() <= 0 || texture.height() <= 0) return;

    const float w = f.rect.size.width;
    const float h = f.rect.size.height;
    float left = (f.sourceSize.width - w) * 0.5f + f.offset.x;
    const float bottom = (f.sourceSize.height - h) * 0.5f + f.offset.y;
    if (flipX_) left = f.sourceSize.width - left - w;

    const float texW = static_cast<float>(texture.width());
    const float texH = static_cast<float>(texture.height());
    const float storedW = f.rotated ? h : w;
    const float storedH = f.rotated ? w : h;
    const float u0 = f.rect.origin.x / texW;
    const float u1 = (f.rect.origin.x + storedW) / texW;
    const float v0 = f.rect.origin.y / texH;
    const float v1 = (f.rect.origin.y + storedH) / texH;

    // Texture coordinates of the picture's corners: BL, BR, TR, TL.
    Vec2 uv[4];
    if (f.rotated) {
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v1};
        uv[3] = {u1, v0};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    }
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }

    const Vec2 corners[4] = {{left, bottom}, {left + w, bottom}, {left + w, bottom + h}, {left, bottom + h}};
    const Color4B tint{color.r, color.g, color.b, opacity};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(corners[i]);
        quad[i] = Vertex{p.x, p.y, uv[i].x, uv[i].y, tint};
    }
    out.addQuad(&texture, blend_, quad);
}

void Sprite::inspect(Inspector& out) const {
    if (!frame_) return;
    out.field(fromFile_ ? "file" : "frame", resource_);
    out.field("placeholder", isPlaceholder());
}

}  // namespace px
