// Text labels of three kinds: bitmap font (BMFont .fnt), system font (a
// TrueType file at a size, rasterised with stb_truetype into a glyph atlas)
// and character map (a strip of equal cells starting at a given character).
//
// Text is UTF-8. The content size is correct right after setString; layout
// runs only when the text, the font or the alignment changes, and reuses its
// buffers: a new text no longer than texts before it allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "px/node.h"
#include "px/render.h"
#include "px/texture.h"

namespace px {

class Files;
class Log;
class TextureCache;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct Glyph {
    const Texture* texture = nullptr;
    Rect source;  // texture pixels, origin top-left
    Vec2 offset;  // from the pen position to the glyph's top-left, y down (BMFont convention)
    float advance = 0;
};

// A font of any kind: glyphs by code point, line height, base line.
class Font {
public:
    virtual ~Font() = default;
    virtual const Glyph* glyph(char32_t codepoint) = 0;  // nullptr when the font lacks it
    virtual float lineHeight() const = 0;
    virtual float base() const = 0;  // distance from the line top to the base line
    virtual float kerning(char32_t, char32_t) const { return 0.f; }
    bool placeholder = false;
};

class FontCache {
public:
    FontCache(Files& files, TextureCache& textures, Log& log);
    ~FontCache();
    // A BMFont text-format file with its page pictures; a placeholder font
    // (boxes) when missing, logged once.
    Font& bitmapFont(const std::string& fntPath);
    // Loads a bitmap font and prefetches its page pictures
    // (TextureCache::prefetch), so its first label does not wait for them.
    void prefetchBitmapFont(const std::string& fntPath);
    // A TrueType/TrueType-collection file at a pixel size.
    Font& systemFont(const std::string& ttfPath, float size);
    // A character map: `cellWidth` x `cellHeight` cells left to right from `firstChar`.
    Font& charMap(const std::string& pngPath, int cellWidth, int cellHeight, char32_t firstChar);
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Label : public Node {
public:
    enum class Kind { BitmapFont, SystemFont, CharMap };

    static std::shared_ptr<Label> createWithBMFont(const std::string& fntPath, const std::string& text,
                                                   TextHAlign align = TextHAlign::Left);
    // dimensions (0, 0) = as wide and tall as the text.
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontPath,
                                                       float size, Size dimensions = {},
                                                       TextHAlign h = TextHAlign::Left,
                                                       TextVAlign v = TextVAlign::Top);
    static std::shared_ptr<Label> createWithCharMap(const std::string& pngPath, int cellWidth, int cellHeight,
                                                    char32_t firstChar, const std::string& text = "");
    Label();
    const char* typeName() const override { return "Label"; }

    // A text equal to the current one changes nothing (no layout).
    void setString(std::string_view text);
    // Makes room for texts of up to `bytes` bytes, so a label whose text
    // grows in play (a total gaining digits) lays it out without the heap.
    void reserve(std::size_t bytes);
    const std::string& string() const { return text_; }
    void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
    void setDimensions(Size dimensions);
    Kind kind() const { return kind_; }
    // Number of glyph quads of the current layout (for tests and benches).
    std::size_t glyphCount() const { return quads_.size(); }
    // How many times layout has run (tests: only on change).
    std::uint32_t layoutCount() const { return layouts_; }

    void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const override;
    void inspect(Inspector& out) const override;

private:
    struct PlacedGlyph {
        const Texture* texture;
        Rect source;  // texture pixels
        Rect dest;    // node space
    };
    struct LineSpan {
        std::size_t firstQuad;
        std::size_t endQuad;
        float width;
    };
    void relayout();
    void placeLines();
    void keepGlyphTextures();
    void useFont(Font& font);

    Kind kind_ = Kind::BitmapFont;
    Font* font_ = nullptr;
    std::shared_ptr<Font> fontOwner_;        // keeps a cached font alive after FontCache::clear
    std::vector<TexturePtr> textureOwners_;  // the glyph textures the layout points at
    std::string fontPath_;
    std::string text_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Size dimensions_;
    std::vector<PlacedGlyph> quads_;
    // Layout scratch kept between layouts, so relaying out reuses it.
    std::u32string codepoints_;
    std::vector<LineSpan> lines_;
    std::uint32_t layouts_ = 0;
};

}  // namespace px
