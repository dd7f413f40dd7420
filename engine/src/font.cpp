// The font cache: BMFont text files, TrueType fonts rasterised on demand
// into glyph atlases, and character maps. Whatever cannot be loaded becomes
// a placeholder font of visible boxes, logged once per font.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "font_internal.h"
#include "px/platform.h"
#include "stb_truetype.h"

namespace px {

namespace {

using detail::CachedFont;

// make is called only when the key is not cached yet, so the picture is drawn once and later
// callers share the stored texture.
TexturePtr getOrAdd(TextureCache& textures, const std::string& key, const std::function<Image()>& make) {
    return textures.contains(key) ? textures.get(key) : textures.add(key, make());
}

// ---- placeholder: outlined boxes --------------------------------------------

class PlaceholderFont : public CachedFont {
public:
    // Derives a whole font from one size. For size 24 the box is 12 x 18, the line height max(20,
    // 24) = 24, the base 23, the box offset 23 - 18 = 5 down from the line top and the advance 14.
    // The minimum of 4 keeps tiny sizes visible: size 1 gives a 4 x 4 box on a 6 pixel line.
    PlaceholderFont(TextureCache& textures, float size) {
        placeholder = true;
        const int boxW = std::max(4, static_cast<int>(std::lround(size * 0.5f)));
        const int boxH = std::max(4, static_cast<int>(std::lround(size * 0.75f)));
        lineHeight_ = std::max(static_cast<float>(boxH + 2), std::round(size));
        base_ = lineHeight_ - 1.f;
        // The key holds the rounded box dimensions, not the font size, so sizes that round to the
        // same box use one texture.
        texture_ = getOrAdd(textures, "px:glyph-box:" + std::to_string(boxW) + "x" + std::to_string(boxH),
                            [&] { return boxImage(boxW, boxH); });
        box_.texture = texture_.get();
        box_.source = {0, 0, static_cast<float>(boxW), static_cast<float>(boxH)};
        box_.offset = {1.f, base_ - static_cast<float>(boxH)};
        box_.advance = static_cast<float>(boxW + 2);
        space_.advance = box_.advance;
    }
    // Control characters have no glyph. The plain space and the ideographic space advance the pen
    // like a box but show nothing, so word gaps stay visible in placeholder text.
    const Glyph* glyph(char32_t cp) override {
        if (cp < 0x20) return nullptr;
        return cp == U' ' || cp == U'\u3000' ? &space_ : &box_;
    }
    float lineHeight() const override { return lineHeight_; }
    float base() const override { return base_; }
    // Glyphs carry raw texture pointers; this turns one back into an owning pointer, or null when
    // the texture belongs to another font.
    TexturePtr share(const Texture* t) const override { return t == texture_.get() ? texture_ : nullptr; }

private:
    static Image boxImage(int w, int h) {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        // An eighth of the width, used on all four sides: 1 pixel for a 12 wide box, 3 for a 24
        // wide one.
        const int border = std::max(1, w / 8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool edge = x < border || y < border || x >= w - border || y >= h - border;
                if (edge) image.set(x, y, {255, 0, 255, 255});
            }
        }
        return image;
    }
    TexturePtr texture_;
    Glyph box_;
    Glyph space_;
    float lineHeight_ = 0;
    float base_ = 0;
};

// ---- BMFont (text format) -----------------------------------------------------

// key=value pairs of one BMFont line; values may be quoted.
std::unordered_map<std::string, std::string> fntFields(std::string_view line) {
    std::unordered_map<std::string, std::string> fields;
    // Starts at the first space and so skips the tag word; a line without a space yields no
    // fields.
    std::size_t i = line.find(' ');
    while (i != std::string_view::npos && i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t eq = line.find('=', i);
        // Trailing text without an equals sign ends the parse; the fields read so far are kept.
        if (eq == std::string_view::npos) break;
        std::string key(line.substr(i, eq - i));
        std::size_t v = eq + 1;
        std::string value;
        // A quoted value may contain spaces, as file names do. If the closing quote is missing,
        // the rest of the line is the value and the loop ends.
        if (v < line.size() && line[v] == '"') {
            const std::size_t close = line.find('"', v + 1);
            value =
                std::string(line.substr(v + 1, close == std::string_view::npos ? line.npos : close - v - 1));
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            std::size_t stop = v;
            while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r')
                ++stop;
            value = std::string(line.substr(v, stop - v));
            i = stop;
        }
        // When a key is repeated on a line, the last value wins.
        fields[std::move(key)] = std::move(value);
    }
    return fields;
}

// A missing key and text that is not a number both read as 0, so a caller that must tell "absent"
// from "zero" has to look the key up itself.
float fieldNumber(const std::unordered_map<std::string, std::string>& fields, const char* key) {
    const auto it = fields.find(key);
    return it == fields.end() ? 0.f : std::strtof(it->second.c_str(), nullptr);
}

// "r,g,b" as bytes; black where a part is missing or out of range.
Color3B fieldColour(const std::unordered_map<std::string, std::string>& fields, const char* key) {
    const auto it = fields.find(key);
    if (it == fields.end()) return {0, 0, 0};
    std::uint8_t parts[3] = {0, 0, 0};
    const char* at = it->second.c_str();
    // One bad part makes the whole colour black: "12,300,5" gives 0,0,0 and not 12,0,5. "255,128"
    // does too, because the third strtol finds no digits and leaves end equal to at.
    for (std::uint8_t& part : parts) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at || value < 0 || value > 255) return {0, 0, 0};
        part = static_cast<std::uint8_t>(value);
        at = *end == ',' ? end + 1 : end;
    }
    return {parts[0], parts[1], parts[2]};
}

// parse() does all the filling; after it succeeds the glyphs, kerning and index do not change, and
// the remaining methods just read them.
class BitmapFont : public CachedFont {
public:
    // False when the text holds no usable font description.
    bool parse(const std::string& text, const std::string& fntPath, TextureCache& textures) {
        std::istringstream in(text);
        std::string line;
        std::map<int, std::string> pageFiles;
        bool sawCommon = false;
        bool twoTone = false;
        Color3B outline{0, 0, 0};
        // Characters wait here with their page number until the whole text is read, so a char line
        // may come before the page line it refers to.
        std::vector<std::pair<char32_t, std::pair<Glyph, int>>> parsedChars;
        while (std::getline(in, line)) {
            // A view into line, valid until the next getline; fntFields copies what it returns
            // into strings of its own.
            const std::string_view view(line);
            const std::string_view tag = view.substr(0, view.find(' '));
            if (tag == "common") {
                const auto f = fntFields(view);
                lineHeight_ = fieldNumber(f, "lineHeight");
                base_ = fieldNumber(f, "base");
                // The channel roles of the format (0 glyph, 1 outline): glyph
                // in the colour, outline in alpha is a two-tone page.
                twoTone = f.count("alphaChnl") && f.count("redChnl") && fieldNumber(f, "alphaChnl") == 1.f &&
                          fieldNumber(f, "redChnl") == 0.f;
                outline = fieldColour(f, "outlineColor");
                sawCommon = true;
            } else if (tag == "page") {
                const auto f = fntFields(view);
                const auto file = f.find("file");
                // A page line without an id counts as page 0, which is also what a char line
                // without a page refers to.
                if (file != f.end()) pageFiles[static_cast<int>(fieldNumber(f, "id"))] = file->second;
            } else if (tag == "char") {
                const auto f = fntFields(view);
                Glyph g;
                g.source = {fieldNumber(f, "x"), fieldNumber(f, "y"), fieldNumber(f, "width"),
                            fieldNumber(f, "height")};
                g.offset = {fieldNumber(f, "xoffset"), fieldNumber(f, "yoffset")};
                g.advance = fieldNumber(f, "xadvance");
                const auto id = static_cast<long>(fieldNumber(f, "id"));
                // A negative id such as -1 names no code point, so its line is dropped.
                if (id >= 0)
                    parsedChars.push_back(
                        {static_cast<char32_t>(id), {g, static_cast<int>(fieldNumber(f, "page"))}});
            } else if (tag == "kerning") {
                const auto f = fntFields(view);
                kerning_[pairKey(static_cast<char32_t>(fieldNumber(f, "first")),
                                 static_cast<char32_t>(fieldNumber(f, "second")))] = fieldNumber(f, "amount");
            }
        }
        // Checked before any page is requested, so a rejected description loads no textures.
        if (!sawCommon || lineHeight_ <= 0) return false;

        // Page pictures live next to the .fnt file.
        std::map<int, const Texture*> pageTexture;
        for (const auto& [id, file] : pageFiles) {
            pages_.push_back(textures.get(Files::directoryOf(fntPath) + file));
            if (twoTone) pages_.back()->setTwoTone(outline);
            pageTexture[id] = pages_.back().get();
        }
        for (auto& [cp, entry] : parsedChars) {
            const auto page = pageTexture.find(entry.second);
            entry.first.texture = page == pageTexture.end() ? nullptr : page->second;
            // A glyph whose page is unknown still advances the pen.
            if (!entry.first.texture) entry.first.source.size = {};
            // If a code point is listed twice, the later line replaces the earlier one.
            glyphs_[cp] = entry.first;
        }
        // Must follow the last insertion, since the index is built from what the map holds at this
        // moment.
        indexGlyphs();
        return true;
    }
    // Code points below 0x10000 go through the block table, the rest through the hash map. U+4E2D
    // is block 0x4E, slot 0x2D; an absent block or an empty slot both mean no glyph.
    const Glyph* glyph(char32_t cp) override {
        if (cp < kIndexedEnd) {
            const auto& block = blocks_[cp / kBlockSize];
            return block ? (*block)[cp % kBlockSize] : nullptr;
        }
        const auto it = glyphs_.find(cp);
        return it == glyphs_.end() ? nullptr : &it->second;
    }
    bool rasterisesOnDemand() const override { return false; }
    float lineHeight() const override { return lineHeight_; }
    float base() const override { return base_; }
    float kerning(char32_t a, char32_t b) const override {
        // Many fonts have no kerning lines; this spares them a hash lookup per pair.
        if (kerning_.empty()) return 0.f;
        const auto it = kerning_.find(pairKey(a, b));
        return it == kerning_.end() ? 0.f : it->second;
    }
    TexturePtr share(const Texture* t) const override {
        for (const TexturePtr& page : pages_)
            if (page.get() == t) return page;
        return nullptr;
    }
    void prefetchPages(TextureCache& textures) const {
        for (const TexturePtr& page : pages_) textures.prefetch(page->key());
    }

private:
    // Labels look up every glyph of a changed text, and the running totals
    // change every frame: the basic multilingual plane is indexed by blocks
    // of 256 code points (only blocks with glyphs get a table), so a lookup
    // is two array reads instead of a hash. The map's nodes never move.
    static constexpr char32_t kBlockSize = 256;
    static constexpr char32_t kIndexedEnd = 0x10000;
    using GlyphBlock = std::array<const Glyph*, kBlockSize>;
    // Stores addresses of map values. An unordered_map keeps its elements in place when it
    // rehashes, but erasing or replacing the map would leave these pointers dangling.
    void indexGlyphs() {
        for (const auto& [cp, g] : glyphs_) {
            if (cp >= kIndexedEnd) continue;
            auto& block = blocks_[cp / kBlockSize];
            // make_unique value-initialises the array, so slots without a glyph start as null,
            // which glyph() returns as "no glyph".
            if (!block) block = std::make_unique<GlyphBlock>();
            (*block)[cp % kBlockSize] = &g;
        }
    }

    // The first character fills the high 32 bits and the second the low 32, so the order matters:
    // "AV" and "VA" are different pairs.
    static std::uint64_t pairKey(char32_t a, char32_t b) { return (std::uint64_t{a} << 32) | b; }
    std::vector<TexturePtr> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::array<std::unique_ptr<GlyphBlock>, kIndexedEnd / kBlockSize> blocks_;
    std::unordered_map<std::uint64_t, float> kerning_;
    float lineHeight_ = 0;
    float base_ = 0;
};

// ---- character map ------------------------------------------------------------

class CharMapFont : public CachedFont {
public:
    // Both cell sizes must be above zero because the body divides by them; FontCache::charMap
    // checks this first. The body reads texture_, since the parameter has been moved from. A
    // partial cell at the right or bottom edge is ignored: 100 pixels at 16 per cell give 6
    // columns.
    CharMapFont(TexturePtr texture, int cellW, int cellH, char32_t first)
        : texture_(std::move(texture)), cellW_(cellW), cellH_(cellH), first_(first) {
        columns_ = texture_->width() / cellW_;
        rows_ = texture_->height() / cellH_;
    }
    // Cells are numbered row by row from first_. With first_ 48 and 10 columns, code point 65 has
    // index 17 and lies in column 7, row 1. The test against first_ comes before the subtraction,
    // which would otherwise wrap around to a huge index.
    const Glyph* glyph(char32_t cp) override {
        if (cp < first_) return nullptr;
        const std::uint64_t index = cp - first_;
        if (index >= static_cast<std::uint64_t>(columns_) * static_cast<std::uint64_t>(rows_)) return nullptr;
        // A glyph is filled in on its first request and then reused; its address stays the same as
        // the map grows.
        auto [it, added] = glyphs_.try_emplace(cp);
        if (added) {
            const int col = static_cast<int>(index % static_cast<std::uint64_t>(columns_));
            const int row = static_cast<int>(index / static_cast<std::uint64_t>(columns_));
            it->second.texture = texture_.get();
            it->second.source = {static_cast<float>(col * cellW_), static_cast<float>(row * cellH_),
                                 static_cast<float>(cellW_), static_cast<float>(cellH_)};
            it->second.advance = static_cast<float>(cellW_);
        }
        return &it->second;
    }
    float lineHeight() const override { return static_cast<float>(cellH_); }
    float base() const override { return static_cast<float>(cellH_); }
    TexturePtr share(const Texture* t) const override { return t == texture_.get() ? texture_ : nullptr; }

private:
    TexturePtr texture_;
    int cellW_, cellH_;
    char32_t first_;
    int columns_ = 0, rows_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// ---- TrueType -----------------------------------------------------------------

// Glyphs are rasterised when first asked for, packed in rows into atlas
// pages drawn into in place; commit() marks changed pages as a new revision
// of the same texture, so a GPU backend uploads each page once per change
// and labels laid out earlier keep drawing from it.
class TrueTypeFont : public CachedFont {
public:
    // The bytes are moved in and kept, because stb_truetype does not copy them: info_ points into
    // data_ for as long as glyphs are rasterised.
    TrueTypeFont(TextureCache& textures, std::string key, std::vector<std::uint8_t> data)
        : textures_(textures), key_(std::move(key)), data_(std::move(data)) {}

    // Has to succeed before any glyph is requested. Font index 0 picks the first face when the
    // data is a collection.
    bool init(float size) {
        const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info_, data_.data(), offset)) return false;
        scale_ = stbtt_ScaleForPixelHeight(&info_, size);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // Descent is negative below the baseline, so subtracting it adds height. With ascent 1536,
        // descent -512, gap 64 and size 32 the scale is 32 / 2048 = 1/64, the base 24 and the line
        // height 33.
        base_ = std::round(static_cast<float>(ascent) * scale_);
        lineHeight_ = std::ceil(static_cast<float>(ascent - descent + gap) * scale_);
        // Room for glyphs up to about four times the font size: size 24 uses the minimum of 512,
        // size 200 gives 800.
        pageSize_ = std::max(512, static_cast<int>(std::ceil(size * 4)));
        return lineHeight_ > 0;
    }

    // Looks in the finished glyphs, then among the known missing ones, and only then asks
    // stb_truetype and draws. New pixels reach the atlas image here, but the texture is not marked
    // changed until commit().
    const Glyph* glyph(char32_t cp) override {
        if (const auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second.glyph;
        if (absent_.count(cp)) return nullptr;
        const int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
        // Index 0 is the font's missing-glyph entry. Remembering the code point avoids searching
        // the font again each time.
        if (index == 0) {
            absent_.insert(cp);
            return nullptr;
        }
        // The entry stays even if nothing is drawn. A space, or a glyph too large for a page,
        // keeps its advance without a picture and is not attempted again.
        Entry& entry = glyphs_[cp];
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, index, &advance, &bearing);
        entry.glyph.advance = static_cast<float>(advance) * scale_;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info_, index, scale_, scale_, &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        // The bitmap box is relative to the baseline with y pointing down, so y0 is negative above
        // it. With base 24 and y0 -18 the glyph starts 6 pixels below the top of the line.
        entry.glyph.offset = {static_cast<float>(x0), base_ + static_cast<float>(y0)};
        if (w > 0 && h > 0 && place(entry, w, h)) {
            rasterise(entry, index, w, h);
        }
        return &entry.glyph;
    }

    // Called after a batch of glyph() calls, so a page that received many new glyphs is marked
    // changed once; untouched pages are skipped.
    void commit() override {
        for (Page& page : pages_) {
            if (!page.dirty) continue;
            page.texture->markChanged();
            page.dirty = false;
        }
    }

    float lineHeight() const override { return lineHeight_; }
    float base() const override { return base_; }
    float kerning(char32_t a, char32_t b) const override {
        return static_cast<float>(
                   stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b))) *
               scale_;
    }
    TexturePtr share(const Texture* t) const override {
        for (const Page& page : pages_)
            if (page.texture.get() == t) return page.texture;
        return nullptr;
    }

private:
    struct Entry {
        Glyph glyph;
        // Stays -1 until place() finds room; rasterise() uses it as an index and so may run only
        // after place() returned true.
        int page = -1;
    };
    struct Page {
        TexturePtr texture;  // made in memory: its pixels are the atlas
        bool dirty = false;
        // The next free column, the top of the current row, and the tallest padded glyph in that
        // row so far.
        int penX = 0, rowY = 0, rowHeight = 0;
    };
    // Empty pixels on each side of a glyph, so neighbours are two apart and filtered sampling does
    // not pick up the next glyph's ink.
    static constexpr int kPadding = 1;

    // Finds room for a w x h glyph (shelf packing); false when it cannot fit a page.
    bool place(Entry& entry, int w, int h) {
        const int needW = w + kPadding * 2;
        const int needH = h + kPadding * 2;
        // Rejected before the page is touched. It also guarantees that a fresh page has room, so
        // one addPage() below is enough. On a 512 page a 510 wide glyph fits and a 511 wide one
        // does not.
        if (needW > pageSize_ || needH > pageSize_) return false;
        if (pages_.empty()) addPage();
        // Only the newest page is tried; space left on earlier pages is not used again.
        Page* page = &pages_.back();
        // Starts a new row under the tallest glyph of this one. With penX 500 and needW 14 the sum
        // 514 exceeds 512, so a row at 0 with height 30 is followed by one at 30.
        if (page->penX + needW > pageSize_) {
            page->rowY += page->rowHeight;
            page->penX = 0;
            page->rowHeight = 0;
        }
        if (page->rowY + needH > pageSize_) {
            addPage();
            // Fetched again because adding to pages_ may move its elements. Entries are
            // unaffected: they keep a page number and a pointer to the texture, not to the Page.
            page = &pages_.back();
        }
        entry.page = static_cast<int>(pages_.size() - 1);
        entry.glyph.texture = page->texture.get();
        entry.glyph.source = {static_cast<float>(page->penX + kPadding),
                              static_cast<float>(page->rowY + kPadding), static_cast<float>(w),
                              static_cast<float>(h)};
        page->penX += needW;
        page->rowHeight = std::max(page->rowHeight, needH);
        return true;
    }

    void addPage() {
        Image image;
        image.width = pageSize_;
        image.height = pageSize_;
        // White ink everywhere; coverage goes to alpha, so tints multiply cleanly.
        image.rgba.assign(static_cast<std::size_t>(pageSize_) * pageSize_ * 4, 255);
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0;
        Page page;
        page.texture = textures_.add(key_ + "#" + std::to_string(pages_.size()), std::move(image));
        pages_.push_back(std::move(page));
    }

    // stb_truetype writes one coverage byte per pixel into the scratch buffer, and the loop copies
    // each to the alpha byte of its atlas pixel. On a 512 page, the pixel at column 10, row 2 has
    // its alpha at (2 * 512 + 10) * 4 + 3 = 4139.
    void rasterise(const Entry& entry, int index, int w, int h) {
        scratch_.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmap(&info_, scratch_.data(), w, h, w, scale_, scale_, index);
        Page& page = pages_[static_cast<std::size_t>(entry.page)];
        std::vector<std::uint8_t>& pixels = page.texture->editImage()->rgba;
        const int left = static_cast<int>(entry.glyph.source.origin.x);
        const int top = static_cast<int>(entry.glyph.source.origin.y);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t at =
                    (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(pageSize_) + left + x) * 4 +
                    3;
                pixels[at] = scratch_[static_cast<std::size_t>(y) * w + x];
            }
        }
        page.dirty = true;
    }

    // Held by reference, so the texture cache must outlive the font; Engine's destructor resets
    // the fonts first for that reason.
    TextureCache& textures_;
    std::string key_;
    std::vector<std::uint8_t> data_;
    stbtt_fontinfo info_{};
    float scale_ = 1.f;
    float lineHeight_ = 0;
    float base_ = 0;
    int pageSize_ = 512;
    std::vector<Page> pages_;
    std::unordered_map<char32_t, Entry> glyphs_;
    std::unordered_set<char32_t> absent_;
    // Kept between glyphs so that its memory is reused.
    std::vector<unsigned char> scratch_;
};

// The size as it appears in cache keys and texture names ("24", "12.5").
std::string sizeText(float size) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros, so sizes that differ beyond that
    // share one cached font.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(size));
    return buffer;
}

}  // namespace

struct FontCache::Impl {
    Impl(Files& f, TextureCache& t, Log& l) : files(f), textures(t), log(l) {}

    // Logged once per file, whatever the size asked for and across clear().
    Font& placeholderFor(const std::string& key, const std::string& file, float size,
                         const std::string& why) {
        // insert reports true just for the first failure of a file; the same file at another size
        // gets its placeholder silently.
        if (reported.insert(file).second) log.warn("px", why + file);
        auto font = std::make_shared<PlaceholderFont>(textures, size);
        Font& ref = *font;
        // Stored under the requested key, so later requests return the placeholder without trying
        // the file again until clear(). Moving the pointer leaves the font at its address, so ref
        // stays valid.
        fonts[key] = std::move(font);
        return ref;
    }

    Files& files;
    TextureCache& textures;
    Log& log;
    // Owns the loaded fonts and the placeholders alike; the references handed out by FontCache
    // point at these objects.
    std::map<std::string, std::shared_ptr<CachedFont>> fonts;
    std::unordered_set<std::string> reported;
};

namespace {
// Size of the boxes standing in for a bitmap font that failed to load.
constexpr float kPlaceholderBitmapSize = 24.f;
}  // namespace

FontCache::FontCache(Files& files, TextureCache& textures, Log& log)
    : impl_(std::make_unique<Impl>(files, textures, log)) {}

// Defined here because deleting impl_ needs the complete Impl type.
FontCache::~FontCache() = default;

// The "fnt:", "ttf:" and "map:" prefixes keep the three kinds of font apart in one map, even for
// equal paths.
Font& FontCache::bitmapFont(const std::string& fntPath) {
    const std::string key = "fnt:" + fntPath;
    if (const auto it = impl_->fonts.find(key); it != impl_->fonts.end()) return *it->second;
    const auto text = impl_->files.readText(fntPath);
    if (!text) return impl_->placeholderFor(key, fntPath, kPlaceholderBitmapSize, "missing bitmap font: ");
    auto font = std::make_shared<BitmapFont>();
    if (!font->parse(*text, fntPath, impl_->textures)) {
        return impl_->placeholderFor(key, fntPath, kPlaceholderBitmapSize, "unreadable bitmap font: ");
    }
    Font& ref = *font;
    impl_->fonts[key] = std::move(font);
    return ref;
}

// Loads the font first if it is not cached, so this reads the file and may log a warning.
void FontCache::prefetchBitmapFont(const std::string& fntPath) {
    // A placeholder font has no pages to prefetch.
    if (auto* font = dynamic_cast<BitmapFont*>(&bitmapFont(fntPath))) font->prefetchPages(impl_->textures);
}

Font& FontCache::systemFont(const std::string& ttfPath, float size) {
    // Written as a negation so that NaN, for which each comparison is false, also becomes 1.
    if (!(size > 0)) size = 1.f;
    const std::string key = "ttf:" + ttfPath + "@" + sizeText(size);
    if (const auto it = impl_->fonts.find(key); it != impl_->fonts.end()) return *it->second;
    auto bytes = impl_->files.readBytes(ttfPath);
    // An empty file is handled like a missing one, so stb_truetype is never given an empty buffer
    // to read a header from.
    if (!bytes || bytes->empty()) return impl_->placeholderFor(key, ttfPath, size, "missing font: ");
    auto font = std::make_shared<TrueTypeFont>(impl_->textures, "px:" + key, std::move(*bytes));
    if (!font->init(size)) return impl_->placeholderFor(key, ttfPath, size, "unreadable font: ");
    Font& ref = *font;
    impl_->fonts[key] = std::move(font);
    return ref;
}

Font& FontCache::charMap(const std::string& pngPath, int cellWidth, int cellHeight, char32_t firstChar) {
    // The cell size and first character are part of the key, because one picture cut differently
    // is a different font.
    const std::string key = "map:" + pngPath + ":" + std::to_string(cellWidth) + "x" +
                            std::to_string(cellHeight) + ":" +
                            std::to_string(static_cast<std::uint32_t>(firstChar));
    if (const auto it = impl_->fonts.find(key); it != impl_->fonts.end()) return *it->second;
    const float boxSize = static_cast<float>(std::max(cellHeight, 4));
    // Tested before the picture is requested, and before CharMapFont would divide by the cell
    // size.
    if (cellWidth <= 0 || cellHeight <= 0) {
        return impl_->placeholderFor(key, pngPath, boxSize, "character map with an empty cell size: ");
    }
    TexturePtr texture = impl_->textures.get(pngPath);
    // The texture cache has already reported the missing picture.
    if (texture->isPlaceholder() || texture->width() < cellWidth || texture->height() < cellHeight) {
        return impl_->placeholderFor(key, pngPath, boxSize, "unusable character map: ");
    }
    auto font = std::make_shared<CharMapFont>(std::move(texture), cellWidth, cellHeight, firstChar);
    Font& ref = *font;
    impl_->fonts[key] = std::move(font);
    return ref;
}

// Ends the cache's hold on its fonts, so references returned earlier must not be used afterwards.
// Failed files are tried again on the next request, but reported is kept and they are not logged
// twice.
void FontCache::clear() {
    impl_->fonts.clear();
}

}  // namespace px
