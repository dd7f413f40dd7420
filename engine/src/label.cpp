// Labels: UTF-8 text laid out as one quad per glyph, in lines.
//
// Layout runs when the text, font, alignment or dimensions change and at no
// other time, so a label refreshed every frame with the same text costs a
// string compare. Drawing only replays the laid-out quads.
#include "px/label.h"

#include <algorithm>

#include "font_internal.h"
#include "px/engine.h"
#include "px/utf8.h"

namespace px {

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntPath, const std::string& text,
                                               TextHAlign align) {
    auto label = std::make_shared<Label>();
    label->kind_ = Kind::BitmapFont;
    label->fontPath_ = fntPath;
    label->hAlign_ = align;
    label->text_ = text;
    label->useFont(engine().fonts().bitmapFont(fntPath));
    return label;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontPath,
                                                   float size, Size dimensions, TextHAlign h, TextVAlign v) {
    auto label = std::make_shared<Label>();
    label->kind_ = Kind::SystemFont;
    label->fontPath_ = fontPath;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->text_ = text;
    label->useFont(engine().fonts().systemFont(fontPath, size));
    return label;
}

std::shared_ptr<Label> Label::createWithCharMap(const std::string& pngPath, int cellWidth, int cellHeight,
                                                char32_t firstChar, const std::string& text) {
    auto label = std::make_shared<Label>();
    label->kind_ = Kind::CharMap;
    label->fontPath_ = pngPath;
    label->text_ = text;
    label->useFont(engine().fonts().charMap(pngPath, cellWidth, cellHeight, firstChar));
    return label;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::useFont(Font& font) {
    font_ = &font;
    auto* cached = dynamic_cast<detail::CachedFont*>(&font);
    fontOwner_ = cached ? std::shared_ptr<Font>(cached->shared_from_this()) : nullptr;
    relayout();
}

void Label::setString(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);  // within its capacity: no allocation
    relayout();
}

void Label::reserve(std::size_t bytes) {
    // A text never has more code points, nor glyph quads, than bytes.
    text_.reserve(bytes);
    codepoints_.reserve(bytes);
    quads_.reserve(bytes);
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

namespace {

// Layout buffers grow in steps, so a label whose text keeps growing by a
// character now and then (a running total) reallocates only at each step,
// not at each new length.
template <class Buffer>
void reserveInSteps(Buffer& buffer, std::size_t size, std::size_t step) {
    if (buffer.capacity() >= size) return;
    buffer.reserve((size + step - 1) / step * step);
}

// Cuts a glyph to the label's box, shrinking its texture rectangle with it.
bool clipTo(Rect& dest, Rect& source, float maxX, float maxY) {
    const float sx = dest.size.width > 0 ? source.size.width / dest.size.width : 0.f;
    const float sy = dest.size.height > 0 ? source.size.height / dest.size.height : 0.f;
    const float left = std::max(dest.minX(), 0.f);
    const float right = std::min(dest.maxX(), maxX);
    const float bottom = std::max(dest.minY(), 0.f);
    const float top = std::min(dest.maxY(), maxY);
    if (right <= left || top <= bottom) return false;
    // Texture rows run downwards: the glyph's top edge is the source's first row.
    source = {source.origin.x + (left - dest.minX()) * sx, source.origin.y + (dest.maxY() - top) * sy,
              (right - left) * sx, (top - bottom) * sy};
    dest = {left, bottom, right - left, top - bottom};
    return true;
}

}  // namespace

void Label::relayout() {
    ++layouts_;
    // clear() keeps the capacity of every buffer, so a new text of a length
    // seen before lays out without touching the heap.
    quads_.clear();
    lines_.clear();
    textureOwners_.clear();
    if (!font_) {
        setContentSize(dimensions_);
        return;
    }
    // A text never has more code points than bytes.
    reserveInSteps(codepoints_, text_.size(), 32);
    decodeUtf8(text_, codepoints_);
    reserveInSteps(quads_, codepoints_.size(), 8);

    // Rasterise every glyph first so a font with an atlas publishes it once.
    auto* cached = dynamic_cast<detail::CachedFont*>(font_);
    if (cached && cached->rasterisesOnDemand()) {
        for (const char32_t cp : codepoints_) {
            if (cp != U'\n') font_->glyph(cp);
        }
        cached->commit();
    }

    // Lines in node space with the line top at y = 0 (y up).
    float pen = 0;
    char32_t previous = 0;
    std::size_t lineStart = 0;
    for (const char32_t cp : codepoints_) {
        if (cp == U'\n') {
            lines_.push_back({lineStart, quads_.size(), pen});
            lineStart = quads_.size();
            pen = 0;
            previous = 0;
            continue;
        }
        if (cp == U'\r') continue;
        const Glyph* g = font_->glyph(cp);
        if (!g) continue;
        if (previous) pen += font_->kerning(previous, cp);
        const float w = g->source.size.width;
        const float h = g->source.size.height;
        if (w > 0 && h > 0) {
            quads_.push_back({g->texture, g->source, Rect{pen + g->offset.x, -g->offset.y - h, w, h}});
        }
        pen += g->advance;
        previous = cp;
    }
    if (!codepoints_.empty()) lines_.push_back({lineStart, quads_.size(), pen});

    placeLines();
    if (cached) keepGlyphTextures();
}

// Aligns the laid-out lines in the label's box, cuts them to fixed
// dimensions and sets the content size.
void Label::placeLines() {
    const float lineHeight = font_->lineHeight();
    float textWidth = 0;
    for (const LineSpan& line : lines_) textWidth = std::max(textWidth, line.width);
    const float textHeight = lineHeight * static_cast<float>(lines_.size());
    const Size box{dimensions_.width > 0 ? dimensions_.width : textWidth,
                   dimensions_.height > 0 ? dimensions_.height : textHeight};

    float blockTop = box.height;
    if (vAlign_ == TextVAlign::Center) blockTop = box.height - (box.height - textHeight) * 0.5f;
    if (vAlign_ == TextVAlign::Bottom) blockTop = textHeight;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineSpan& line = lines_[i];
        float shift = 0;
        if (hAlign_ == TextHAlign::Center) shift = (box.width - line.width) * 0.5f;
        if (hAlign_ == TextHAlign::Right) shift = box.width - line.width;
        const float top = blockTop - lineHeight * static_cast<float>(i);
        for (std::size_t q = line.firstQuad; q < line.endQuad; ++q) {
            quads_[q].dest.origin += Vec2{shift, top};
        }
    }

    // Text larger than fixed dimensions is cut at the box edges.
    if (dimensions_.width > 0 || dimensions_.height > 0) {
        std::erase_if(quads_,
                      [&](PlacedGlyph& q) { return !clipTo(q.dest, q.source, box.width, box.height); });
    }
    setContentSize(box);
}

// Holds the glyph textures the quads point at, so clearing the caches never
// frees them under the label.
void Label::keepGlyphTextures() {
    const auto* cached = dynamic_cast<const detail::CachedFont*>(font_);
    for (const PlacedGlyph& q : quads_) {
        if (!q.texture) continue;
        const bool known = std::any_of(textureOwners_.begin(), textureOwners_.end(),
                                       [&](const TexturePtr& t) { return t.get() == q.texture; });
        if (!known) {
            if (TexturePtr owner = cached->share(q.texture)) textureOwners_.push_back(std::move(owner));
        }
    }
}

void Label::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    const Color4B tint{color.r, color.g, color.b, opacity};
    for (const PlacedGlyph& q : quads_) {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (q.texture && q.texture->width() > 0 && q.texture->height() > 0) {
            const float texW = static_cast<float>(q.texture->width());
            const float texH = static_cast<float>(q.texture->height());
            u0 = q.source.minX() / texW;
            u1 = q.source.maxX() / texW;
            v0 = q.source.minY() / texH;
            v1 = q.source.maxY() / texH;
        }
        const Vec2 bl = world.apply({q.dest.minX(), q.dest.minY()});
        const Vec2 br = world.apply({q.dest.maxX(), q.dest.minY()});
        const Vec2 tr = world.apply({q.dest.maxX(), q.dest.maxY()});
        const Vec2 tl = world.apply({q.dest.minX(), q.dest.maxY()});
        const Vertex quad[4] = {{bl.x, bl.y, u0, v1, tint},
                                {br.x, br.y, u1, v1, tint},
                                {tr.x, tr.y, u1, v0, tint},
                                {tl.x, tl.y, u0, v0, tint}};
        out.addQuad(q.texture, BlendMode::Alpha, quad);
    }
}

void Label::inspect(Inspector& out) const {
    out.field("text", text_);
    out.field("font", fontPath_);
    out.field("placeholder", font_ != nullptr && font_->placeholder);
}

}  // namespace px
