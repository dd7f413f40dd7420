// Fonts of the pack.
//
// The bitmap font ("fonts/font.fnt", BMFont text format) is rendered with
// FreeType from IPA Gothic: white glyphs with a soft dark outline, so a label
// reads on any background and still takes the colour a label is tinted with
// (the tint multiplies; the outline stays dark). A page stores two
// coverages, not colours: grey is the glyph's, alpha the outline's (the
// format's channel roles 0 and 1, with our own `outlineColor` on the
// common line), and the renderers compose white over the outline colour.
// That is half the bytes of an RGBA page in memory and on the GPU. Its pages are 2048 wide and
// only as tall as their glyphs (rounded up to 4 rows): a power-of-two height
// nearly doubled the one page the game uses, in decode time, upload time and
// the driver's copy. Glyphs are laid out in code point order, so adding one
// character to the game moves only the glyphs after it.
//
// The TrueType files are Liberation Sans, copied byte for byte under the
// names the game opens.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "steps.h"

namespace bake {
namespace {

constexpr const char* kGlyphSource = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// The face name written into the font: a font derived from IPA Gothic must
// not carry its name.
constexpr const char* kFaceName = "Purrlux Bitmap Gothic";
constexpr int kPixelSize = 40;
constexpr float kOutlineRadius = 2.5f;    // solid part of the outline
constexpr float kOutlineSoftness = 1.5f;  // fading edge beyond it
constexpr int kPad = 5;                   // pixels around each glyph for the outline
constexpr int kSpacing = 1;               // between glyph boxes on a page
constexpr int kPageWidth = 2048;
constexpr int kMaxPageHeight = 2048;
constexpr std::uint8_t kOutline[3] = {34, 24, 16};  // warm near-black
constexpr float kOutlineOpacity = 0.9f;

struct RenderedGlyph {
    char32_t codepoint = 0;
    bool present = false;
    int width = 0, height = 0;  // of the padded picture (0 for blank glyphs)
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<std::uint8_t> coverage;  // fill, outline: two bytes a pixel
    int page = 0, x = 0, y = 0;
};

class FreeTypeFace {
public:
    FreeTypeFace(const char* path, int pixelSize) {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType failed to start");
        if (FT_New_Face(library_, path, 0, &face_)) {
            FT_Done_FreeType(library_);
            throw std::runtime_error(std::string("cannot open the font ") + path +
                                     " (install fonts-ipafont-gothic)");
        }
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~FreeTypeFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The coverage bitmap and the coverage of a dark, soft outline around it.
void composeGlyph(const FT_Bitmap& bitmap, RenderedGlyph& g) {
    const int bw = static_cast<int>(bitmap.width), bh = static_cast<int>(bitmap.rows);
    g.width = bw + 2 * kPad;
    g.height = bh + 2 * kPad;
    std::vector<float> cover(static_cast<std::size_t>(g.width) * g.height, 0.f);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            cover[static_cast<std::size_t>(y + kPad) * g.width + x + kPad] =
                bitmap.buffer[y * bitmap.pitch + x] / 255.f;

    // Outline: the coverage spread over a disc, with a soft rim.
    const int reach = static_cast<int>(std::ceil(kOutlineRadius + kOutlineSoftness));
    std::vector<float> outline(cover.size(), 0.f);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            float best = 0.f;
            for (int dy = -reach; dy <= reach && best < 1.f; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= g.height) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx;
                    if (sx < 0 || sx >= g.width) continue;
                    const float c = cover[static_cast<std::size_t>(sy) * g.width + sx];
                    if (c <= 0.f) continue;
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    const float falloff =
                        std::clamp((kOutlineRadius + kOutlineSoftness - d) / kOutlineSoftness, 0.f, 1.f);
                    best = std::max(best, c * falloff);
                }
            }
            outline[static_cast<std::size_t>(y) * g.width + x] = best;
        }
    }

    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height * 2, 0);
    const auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    for (std::size_t i = 0; i < cover.size(); ++i) {
        g.coverage[i * 2] = toByte(cover[i]);
        g.coverage[i * 2 + 1] = toByte(outline[i] * kOutlineOpacity);
    }
}

// Shelves of glyphs, page after page, in code point order.
int layOutPages(std::vector<RenderedGlyph>& glyphs, std::vector<int>& pageHeights) {
    int page = 0, penX = 0, shelfY = 0, shelfHeight = 0;
    pageHeights.assign(1, 0);
    for (RenderedGlyph& g : glyphs) {
        if (!g.present || g.width == 0) continue;
        if (penX + g.width > kPageWidth) {
            shelfY += shelfHeight + kSpacing;
            penX = 0;
            shelfHeight = 0;
        }
        if (shelfY + g.height > kMaxPageHeight) {
            ++page;
            pageHeights.push_back(0);
            penX = shelfY = shelfHeight = 0;
        }
        g.page = page;
        g.x = penX;
        g.y = shelfY;
        penX += g.width + kSpacing;
        shelfHeight = std::max(shelfHeight, g.height);
        pageHeights[static_cast<std::size_t>(page)] =
            std::max(pageHeights[static_cast<std::size_t>(page)], shelfY + g.height);
    }
    return page + 1;
}

// GLES 2 and WebGL 1 draw any size with clamp-to-edge and no mipmaps, which
// is how every texture is sampled.
int pageHeightFor(int glyphRows) {
    constexpr int kRowMultiple = 4;
    return (std::max(1, glyphRows) + kRowMultiple - 1) / kRowMultiple * kRowMultiple;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void bakeOneBitmapFont(Pack& pack, const FontEntry& font, const std::set<char32_t>& characters) {
    const FreeTypeFace source(kGlyphSource, kPixelSize);
    const FT_Face face = source.face();
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

    std::vector<RenderedGlyph> glyphs;
    glyphs.reserve(characters.size());
    for (const char32_t c : characters) {
        RenderedGlyph g;
        g.codepoint = c;
        glyphs.push_back(std::move(g));
    }
    // FreeType faces are not thread-safe; each worker opens its own.
    const std::size_t workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    parallelFor(workers, [&](std::size_t worker) {
        const FreeTypeFace own(kGlyphSource, kPixelSize);
        for (std::size_t i = worker; i < glyphs.size(); i += workers) {
            RenderedGlyph& g = glyphs[i];
            const FT_UInt index = FT_Get_Char_Index(own.face(), static_cast<FT_ULong>(g.codepoint));
            if (index == 0) continue;  // the font lacks it
            if (FT_Load_Glyph(own.face(), index, FT_LOAD_DEFAULT) ||
                FT_Render_Glyph(own.face()->glyph, FT_RENDER_MODE_NORMAL))
                continue;
            const FT_GlyphSlot slot = own.face()->glyph;
            g.present = true;
            g.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
            if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) continue;  // blank (spaces)
            composeGlyph(slot->bitmap, g);
            g.xoffset = slot->bitmap_left - kPad;
            g.yoffset = base - slot->bitmap_top - kPad;
        }
    });
    std::erase_if(glyphs, [](const RenderedGlyph& g) { return !g.present; });

    std::vector<int> pageHeights;
    const int pages = layOutPages(glyphs, pageHeights);
    const std::string stem = font.path.substr(0, font.path.find_last_of('.'));
    std::vector<std::string> pageFiles;
    for (int p = 0; p < pages; ++p) {
        Image page;
        page.width = kPageWidth;
        page.height = pageHeightFor(pageHeights[static_cast<std::size_t>(p)]);
        page.channels = 2;
        page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 2, 0);
        for (const RenderedGlyph& g : glyphs) {
            if (g.page != p || g.width == 0) continue;
            for (int y = 0; y < g.height; ++y)
                std::copy_n(&g.coverage[static_cast<std::size_t>(y) * g.width * 2], g.width * 2,
                            &page.rgba[(static_cast<std::size_t>(g.y + y) * page.width + g.x) * 2]);
        }
        pageFiles.push_back(stem + "_" + std::to_string(p) + ".png");
        pack.writePng(pageFiles.back(), page);
    }

    std::ostringstream fnt;
    fnt << "info face=\"" << kFaceName << "\" size=" << kPixelSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << kPad << ","
        << kPad << "," << kPad << "," << kPad << " spacing=" << kSpacing << "," << kSpacing << " outline=0\n";
    const int tallestPage = pageHeightFor(*std::max_element(pageHeights.begin(), pageHeights.end()));
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageWidth
        << " scaleH=" << tallestPage << " pages=" << pages
        << " packed=0 alphaChnl=1 redChnl=0 greenChnl=0 blueChnl=0 outlineColor=" << int{kOutline[0]} << ","
        << int{kOutline[1]} << "," << int{kOutline[2]} << "\n";
    for (int p = 0; p < pages; ++p)
        fnt << "page id=" << p << " file=\"" << fileNameOf(pageFiles[static_cast<std::size_t>(p)]) << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const RenderedGlyph& g : glyphs)
        fnt << "char id=" << static_cast<unsigned long>(g.codepoint) << " x=" << g.x << " y=" << g.y
            << " width=" << g.width << " height=" << g.height << " xoffset=" << g.xoffset
            << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=" << g.page << " chnl=15\n";
    pack.writeText(font.path, fnt.str());
    std::printf("assetbake: %s: %zu glyphs on %d page(s) (%zu characters asked for)\n", font.path.c_str(),
                glyphs.size(), pages, characters.size());
}

}  // namespace

void bakeBitmapFonts(Pack& pack, const Manifest& manifest, const std::set<char32_t>& characters) {
    for (const FontEntry& font : manifest.fonts)
        if (font.kind == FontEntry::Kind::BitmapFont) bakeOneBitmapFont(pack, font, characters);
}

void bakeTrueTypeFonts(Pack& pack, const Manifest& manifest) {
    for (const FontEntry& font : manifest.fonts) {
        if (font.kind != FontEntry::Kind::TrueType) continue;
        std::ifstream in(font.source, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + font.source + " for " + font.path);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        pack.writeBytes(font.path, bytes);
    }
}

}  // namespace bake
