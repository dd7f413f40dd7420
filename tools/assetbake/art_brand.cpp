// The logo, the digit strip of the level counters and the headers of the
// three kinds of draw.
#include <cmath>
#include <string>

#include "art_internal.h"

namespace bake::art {
namespace {

// Latin display text (the logotype and the digits) in Liberation Sans Bold.
void latinPath(cairo_t* cr, const std::string& text, double size, double& width, double& height) {
    // Appends the outline of the text at the current point and reports its advance width and the
    // height of its ink. The width is known only after the call, so centred text takes two passes:
    // one to measure, whose path is thrown away, and one at the right place.
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    width = ext.x_advance;
    height = ext.height;
    cairo_text_path(cr, text.c_str());
}

// Vertical positions are fixed and suit the default height of 360, where the badge ends at 310 and
// the ribbon at 306. A lower picture would let the ribbon run past the badge.
Surface logo(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const double cx = w / 2.0;
        // A warm badge behind everything.
        auto badge = [&](cairo_t* c) { roundedRect(c, 14, 70, w - 28, h - 120, 60); };
        // The badge path is built twice, once for the shadow and once for the badge itself, and
        // the shadow has to come first to lie underneath.
        softShadow(cr, badge, 0, 8, 10, 0.45);
        badge(cr);
        linearV(cr, 70, h - 50, hex(0xfff3c4), hex(0xffc25a));
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // The cat peeking over the top edge.
        cairo_save(cr);
        // The badge's top edge is at y = 70, so a face centred on 78 and drawn after it rises
        // above the edge. The paws follow at 118, 42 to either side.
        cairo_translate(cr, cx, 78);
        drawCatFace(cr, 140, pal::orange);
        cairo_restore(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(cr);
            cairo_translate(cr, cx + s * 42, 118);
            drawPawPrint(cr, 34, pal::orange);
            cairo_restore(cr);
        }
        // The logotype, outlined twice for a sticker look.
        double tw = 0, th = 0;
        cairo_save(cr);
        cairo_new_path(cr);
        // Measuring pass. cairo_restore brings back the font but not the path, so the
        // cairo_new_path after it is what removes these letters.
        latinPath(cr, "Purrlux", 96, tw, th);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - tw / 2, 238);
        latinPath(cr, "Purrlux", 96, tw, th);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The widest stroke goes first. Half of 22 reaches 11 outside the letters and half of 10
        // covers the inner 5 with ink, leaving a white rim of 6. The fill comes last and hides the
        // halves of the strokes that fall inside the letters.
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 22);
        cairo_stroke_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 10);
        cairo_stroke_preserve(cr);
        linearV(cr, 238 - th, 238, hex(0xffb03a), hex(0xf0602a));
        cairo_fill(cr);
        // The bolt striking through.
        cairo_save(cr);
        cairo_translate(cr, cx + tw / 2 - 4, 150);
        cairo_rotate(cr, 0.25);
        boltPath(cr, 0, 0, 90);
        fillStroke(cr, pal::yellow, pal::ink, 5);
        cairo_restore(cr);
        // The tagline on a ribbon.
        roundedRect(cr, cx - 150, 262, 300, 44, 22);
        // The corner radius of 22 is half the ribbon's height of 44, so the ends are fully round.
        // The text is centred on 262 + 22 = 284.
        fillStroke(cr, pal::teal, pal::ink, 4);
        TextStyle s;
        s.size = 26;
        s.colour = pal::white;
        s.outline = 3;
        s.outlineColour = darker(pal::teal, 0.5);
        drawTextFit(cr, "ボルねこ発電所", cx, 284, 280, s);
        for (int i = 0; i < 4; ++i) {
            // Twinkles at x = 40, 175, 310 and 445, alternating between y = 96 and 246; the
            // spacing is fixed and suits a width of 480.
            twinklePath(cr, 40 + i * 135, 96 + (i % 2) * 150, 10);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
    });
}

// Digits 0-9 in equal cells, white with a warm shade and a dark outline.
Surface digitStrip(int w, int h) {
    // Whole-number division: 250 gives cells of 25, while 255 also gives 25 and leaves 5 unused
    // columns at the right. Use a multiple of ten so that readers can cut the strip evenly.
    const int cell = w / 10;
    return paint(w, h, [&](cairo_t* cr) {
        for (int d = 0; d < 10; ++d) {
            const std::string text = std::to_string(d);
            double tw = 0, th = 0;
            cairo_new_path(cr);
            cairo_save(cr);
            latinPath(cr, text, h * 0.95, tw, th);
            cairo_restore(cr);
            cairo_new_path(cr);
            // Narrow the glyph horizontally so the stroke fits the cell.
            cairo_save(cr);
            // Narrows but never widens. A cell of 25 offers 19 to the glyph, so one 38 wide is
            // scaled by 0.5 and one 15 wide keeps its shape. The 6 held back leaves room for the
            // outline, which adds 2.25 on both sides.
            const double squeeze = std::min(1.0, (cell - 6) / tw);
            cairo_translate(cr, d * cell + cell / 2.0, h - 4);
            cairo_scale(cr, squeeze, 1);
            cairo_move_to(cr, -tw / 2, 0);
            latinPath(cr, text, h * 0.95, tw, th);
            // The path keeps its squeezed shape after the restore, but the pen and the gradient
            // work in unscaled units again. Stroking before it would make the outline thinner at
            // the sides than at the top.
            cairo_restore(cr);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setColor(cr, pal::ink);
            cairo_set_line_width(cr, 4.5);
            cairo_stroke_preserve(cr);
            linearV(cr, 2, h - 4, pal::white, hex(0xffe27a));
            cairo_fill(cr);
        }
    });
}

// kind indexes both tables without a check and must be 0, 1 or 2: the normal, premium and limited
// draw, in that order.
Surface drawHeader(int kind, int w, int h) {
    static const char* names[] = {"ふつうのガチャ", "プレミアムガチャ", "期間限定ガチャ"};
    static const Rgb colours[] = {hex(0xffa94d), hex(0xa87af0), hex(0xff6f91)};
    return paint(w, h, [&](cairo_t* cr) {
        const Rgb c = colours[kind];
        cairo_rectangle(cr, 0, 0, w, h);
        linearV(cr, 0, h, lighter(c, 0.3), c);
        cairo_fill(cr);
        for (int i = 0; i < 16; ++i) {
            // Faint slanted bands, 20 wide, one every 48 pixels and leaning 24 to the right at the
            // top. Sixteen of them reach to about x = 720, enough for the default width of 640.
            cairo_move_to(cr, i * 48 - 20, h);
            cairo_line_to(cr, i * 48 + 4, 0);
            cairo_line_to(cr, i * 48 + 24, 0);
            cairo_line_to(cr, i * 48, h);
            cairo_close_path(cr);
            setColor(cr, pal::white, 0.12);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, h - 8, w, 8);
        setColor(cr, darker(c, 0.4));
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(cr);
            cairo_translate(cr, w / 2.0 + s * 250, h / 2.0);
            drawCapsule(cr, 70, s < 0 ? pal::red : pal::blue);
            cairo_restore(cr);
        }
        TextStyle st;
        st.size = 54;
        st.colour = pal::white;
        st.outline = 6;
        st.outlineColour = darker(c, 0.55);
        drawTextFit(cr, names[kind], w / 2.0, h / 2.0 - 2, w - 200, st);
    });
}

// The app icon of the installed web game: the logo's cat and bolt on its
// warm badge. A maskable icon fills the whole square and keeps the art in
// the central 80 %, the part every launcher's mask leaves visible.
Surface appIcon(int size, bool maskable) {
    return paint(size, size, [&](cairo_t* cr) {
        // All measures are given for a 512 square and scaled by s: at 192, s is 0.375, the inset 9
        // and the outline 5.25.
        const double s = size / 512.0;
        const double inset = maskable ? 0 : 24 * s;
        auto badge = [&](cairo_t* c) {
            roundedRect(c, inset, inset, size - 2 * inset, size - 2 * inset, maskable ? 0 : 110 * s);
        };
        badge(cr);
        linearV(cr, 0, size, hex(0xfff3c4), hex(0xffc25a));
        cairo_fill_preserve(cr);
        if (!maskable) {
            setColor(cr, pal::ink);
            cairo_set_line_width(cr, 14 * s);
            cairo_stroke(cr);
        }
        // cairo_fill_preserve left the badge path in place, and without the outline nothing has
        // used it up. Clearing it keeps the square from becoming part of the next shape.
        cairo_new_path(cr);
        const double art = maskable ? 0.8 : 1.0;
        cairo_save(cr);
        cairo_translate(cr, size / 2.0, size * 0.54);
        cairo_scale(cr, s * art, s * art);
        drawCatFace(cr, 300, pal::orange);
        cairo_restore(cr);
        cairo_save(cr);
        // The bolt's offset shrinks along with its size so it stays beside the head. At 512 it
        // sits at (406, 106), on the maskable icon at (376, 136).
        cairo_translate(cr, size / 2.0 + 150 * s * art, size / 2.0 - 150 * s * art);
        cairo_scale(cr, s * art, s * art);
        cairo_rotate(cr, 0.25);
        boltPath(cr, 0, 0, 150);
        fillStroke(cr, pal::yellow, pal::ink, 9);
        cairo_restore(cr);
    });
}

}  // namespace

void registerBrand(Registry& r) {
    // Icons are square, so they follow the width and ignore the height. As with the other pictures
    // here, a size of zero or less falls back to the default.
    r.picture("web/icon-192.png", [](int w, int) { return appIcon(w > 0 ? w : 192, false); });
    r.picture("web/icon-512.png", [](int w, int) { return appIcon(w > 0 ? w : 512, false); });
    r.picture("web/icon-maskable-512.png", [](int w, int) { return appIcon(w > 0 ? w : 512, true); });
    r.picture("logo.png", [](int w, int h) { return logo(w > 0 ? w : 480, h > 0 ? h : 360); });
    r.picture("num_25.png", [](int w, int h) { return digitStrip(w > 0 ? w : 250, h > 0 ? h : 33); });
    // The file names count from 1 and drawHeader from 0, so top_gacha1.png is kind 0. k is
    // captured by value, as the loop variable is gone when the closure runs later.
    for (int k = 0; k < 3; ++k)
        r.picture("top_gacha" + std::to_string(k + 1) + ".png",
                  [k](int w, int h) { return drawHeader(k, w > 0 ? w : 640, h > 0 ? h : 126); });
}

}  // namespace bake::art
