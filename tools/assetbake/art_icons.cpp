// Icons: the ten facilities, the shop items and the achievement medals, and
// the small glyphs (chick, capsule, cat face, clock, paw) other pictures share.
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "art_internal.h"

namespace bake::art {
namespace {

// Draws icons and glyphs as cairo vector pictures and enters them by file name in the registry
// that bakeArt later searches. registerIcons only stores closures, so nothing is painted until one
// is called with a size. An icon painter then lays out its background in the picture, moves the
// origin to the middle, scales, and hands over to a glyph function that works in fixed units
// around that origin. The cairo context is the state they share: a path is built, a colour or
// gradient is set, and a fill or stroke uses both, so the order of these calls matters.
constexpr double kPi = std::numbers::pi;
// Cairo takes angles in radians. Because y grows downwards here, a positive angle turns clockwise
// on screen and -90 degrees points straight up.
double rad(double d) {
    return d * kPi / 180.0;
}

void ink(cairo_t* cr, Rgb fill, double lw = 3.5) {
    fillStroke(cr, fill, pal::ink, lw);
}

// Strokes the current path and uses it up, so a shape that needs both a fill and an outline must
// be filled with cairo_fill_preserve first. The colour, width and round caps and joins stay set on
// the context afterwards.
void inkLine(cairo_t* cr, double lw = 3.5, Rgb c = pal::ink) {
    setColor(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The two passes put an eye at x - gap and at x + gap. The white glint is shifted up and to the
// left on both eyes rather than mirrored, so the light seems to come from one side. With r = 5 the
// pupil is 5 by 6 in radius and the glint has radius 2, shifted by 1.5 and 2.25.
void eyesAt(cairo_t* cr, double x, double y, double gap, double r) {
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, x + s * gap, y, r, r * 1.2);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        circlePath(cr, x + s * gap - r * 0.3, y - r * 0.45, r * 0.4);
        setColor(cr, pal::white);
        cairo_fill(cr);
    }
}

// Here w is half the width of the mouth. Both control points lie 0.8 w below the ends, which makes
// the curve sag by three quarters of that: w = 10 gives a mouth 20 wide and 6 deep.
void smile(cairo_t* cr, double x, double y, double w) {
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w / 2, y + w * 0.8, x + w / 2, y + w * 0.8, x + w, y);
    inkLine(cr, 3);
}

// The outline is 3 units whatever the height, so small bolts look heavier than large ones unless
// the caller's scale changes.
void bolt(cairo_t* cr, double x, double y, double h, Rgb fill = pal::yellow) {
    boltPath(cr, x, y, h);
    ink(cr, fill, 3);
}

// All glyphs are designed in a 100-wide box and scaled.
void facility0(cairo_t* cr) {  // petting: a paw and hearts
    drawPawPrint(cr, 64, hex(0xff9f7a));
    heartPath(cr, 30, -30, 26);
    ink(cr, pal::pink, 2.5);
    heartPath(cr, -34, -28, 18);
    ink(cr, pal::rose, 2.5);
    for (int i = 0; i < 2; ++i) {
        // Two arcs at radius 44 and 50, at the lower right because y points down. Stroking inside
        // the loop clears the path; otherwise cairo_arc would draw a line joining the end of the
        // first arc to the start of the second.
        cairo_arc(cr, 0, 0, 44 + i * 6, rad(20), rad(60));
        inkLine(cr, 3, pal::inkSoft);
    }
}

void facility1(cairo_t* cr) {  // the static spark fellow
    starPath(cr, 0, 4, 42, 30, 12);
    radial(cr, -8, -6, 44, pal::lemon, pal::yellow);
    // The fill keeps the path so that the next call can outline the same star. A plain cairo_fill
    // would leave nothing to stroke.
    cairo_fill_preserve(cr);
    inkLine(cr, 3.5);
    eyesAt(cr, 0, 0, 11, 5);
    smile(cr, 0, 12, 8);
    bolt(cr, 34, -34, 26);
    bolt(cr, -36, 30, 20);
}

void facility2(cairo_t* cr) {  // the electric catfish
    cairo_move_to(cr, -44, 0);
    cairo_curve_to(cr, -40, -30, 20, -34, 36, -8);
    cairo_line_to(cr, 50, -24);
    cairo_line_to(cr, 48, 22);
    cairo_line_to(cr, 36, 8);
    cairo_curve_to(cr, 20, 30, -40, 30, -44, 0);
    cairo_close_path(cr);
    ink(cr, hex(0x7d9bc4));
    ellipsePath(cr, -6, 10, 26, 9);
    setColor(cr, hex(0xd6e4f5));
    cairo_fill(cr);
    // A gap of 0 puts both eyes on the same spot, which gives the single eye of a fish seen from
    // the side.
    eyesAt(cr, -26, -8, 0, 4.5);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, -42, 2);
        // Only y is mirrored, so both whiskers start at (-42, 2) and bend to the left, one ending
        // at y = -24 and the other at y = 28.
        cairo_curve_to(cr, -54, s * 10 + 2, -58, s * 18 + 2, -50, s * 26 + 2);
        inkLine(cr, 3);
    }
    bolt(cr, 8, -30, 28);
}

void facility3(cairo_t* cr) {  // the socket
    roundedRect(cr, -38, -40, 76, 80, 18);
    linearV(cr, -40, 40, pal::white, hex(0xdfe3ea));
    cairo_fill_preserve(cr);
    inkLine(cr, 3.5);
    for (int s = -1; s <= 1; s += 2) {
        // The subtracted 4 is half the slot's width, so the slots are centred on x = -14 and x =
        // 14 and span -18 to -10 and 10 to 18.
        roundedRect(cr, s * 14 - 4, -18, 8, 20, 3);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    }
    smile(cr, 0, 16, 10);
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, s * 24, 10, 6, 4);
        setColor(cr, pal::pink, 0.8);
        cairo_fill(cr);
    }
    bolt(cr, 36, -36, 22);
}

void facility4(cairo_t* cr) {  // the cats' electric works
    cairo_move_to(cr, -44, 40);
    cairo_line_to(cr, -44, -4);
    cairo_line_to(cr, -20, -20);
    cairo_line_to(cr, -20, -4);
    cairo_line_to(cr, 4, -20);
    cairo_line_to(cr, 4, -4);
    cairo_line_to(cr, 44, -4);
    cairo_line_to(cr, 44, 40);
    cairo_close_path(cr);
    ink(cr, hex(0xf2b45a));
    roundedRect(cr, 24, -40, 14, 36, 3);
    ink(cr, hex(0xc8705a));
    for (int s = -1; s <= 1; s += 2) {
        // Each pass draws one ear on the chimney, which spans x = 24 to 38. The outer edges rise
        // straight up at 24 and 38, and both ears come down to the middle at 31.
        cairo_move_to(cr, 31 + s * 7, -40);
        cairo_line_to(cr, 31 + s * 7, -50);
        cairo_line_to(cr, 31, -40);
        cairo_close_path(cr);
        ink(cr, hex(0xc8705a), 2.5);
    }
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, -36 + i * 26, 8, 16, 14, 3);
        ink(cr, hex(0xfff2a0), 2.5);
    }
    bolt(cr, 0, 26, 16);
}

void facility5(cairo_t* cr) {  // lightning strike
    const double puffs[][3] = {{-20, -20, 22}, {8, -28, 24}, {28, -14, 18}, {-2, -8, 22}};
    // The puffs are gathered into one path so that they can be outlined as a single cloud. The
    // wide stroke goes down first and the fill then covers its inner half along with the lines
    // where circles overlap, leaving about 3.5 units of ink around the outside only. Filling first
    // would leave every circle's outline visible inside the cloud.
    for (const auto& c : puffs) circlePath(cr, c[0], c[1], c[2]);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0x8d8fb8));
    cairo_fill(cr);
    bolt(cr, 2, 24, 58);
}

void facility6(cairo_t* cr) {  // the power plant
    for (int s = -1; s <= 1; s += 2) {
        // The towers stand at x = -20 and x = 20. With feet 16 units to either side they cover -36
        // to -4 and 4 to 36, and the bolt drawn after the loop sits over the gap between them.
        const double x = s * 20;
        cairo_move_to(cr, x - 16, 40);
        cairo_curve_to(cr, x - 8, 10, x - 10, -6, x - 12, -22);
        cairo_line_to(cr, x + 12, -22);
        cairo_curve_to(cr, x + 10, -6, x + 8, 10, x + 16, 40);
        cairo_close_path(cr);
        ink(cr, hex(0xdfe3ea));
        cairo_move_to(cr, x - 12, -22);
        cairo_line_to(cr, x - 16, -32);
        cairo_line_to(cr, x - 4, -22);
        cairo_move_to(cr, x + 12, -22);
        cairo_line_to(cr, x + 16, -32);
        cairo_line_to(cr, x + 4, -22);
        inkLine(cr, 3);
        circlePath(cr, x + 4, -36, 9);
        circlePath(cr, x + 12, -44, 7);
        setColor(cr, pal::white, 0.9);
        cairo_fill(cr);
    }
    bolt(cr, 0, 14, 30);
}

void facility7(cairo_t* cr) {  // the thunder god's drums
    circlePath(cr, 0, 0, 36);
    inkLine(cr, 6, hex(0x8a5a30));
    for (int i = 0; i < 6; ++i) {
        // Starting at -90 degrees puts the first drum at the top, (0, -36), and the others follow
        // clockwise every 60 degrees. The ring is stroked before the loop so that the drums cover
        // it.
        const double a = rad(i * 60 - 90);
        circlePath(cr, std::cos(a) * 36, std::sin(a) * 36, 11);
        ink(cr, pal::red, 3);
        circlePath(cr, std::cos(a) * 36, std::sin(a) * 36, 5);
        setColor(cr, pal::yellow);
        cairo_fill(cr);
    }
    bolt(cr, 0, 0, 40);
}

void facility8(cairo_t* cr) {  // space plasma: a plasma globe
    roundedRect(cr, -22, 26, 44, 18, 5);
    ink(cr, hex(0x4a4a68));
    circlePath(cr, 0, -4, 34);
    radial(cr, 0, -4, 34, hex(0xf4c8ff), hex(0x6a3ab8));
    cairo_fill_preserve(cr);
    inkLine(cr, 3.5);
    for (int i = 0; i < 6; ++i) {
        const double a = rad(i * 60 + 15);
        cairo_move_to(cr, 0, -4);
        // Each discharge runs from the centre to a bend and then to a point turned a further 0.3
        // radians, about 17 degrees, which gives it a kink. The tip lies 30 units out and so stays
        // inside the globe of radius 34. For i = 0 the bend is near (13.5, 0.7) and the tip near
        // (25.4, 12).
        cairo_line_to(cr, std::cos(a) * 14, -4 + std::sin(a) * 18);
        cairo_line_to(cr, std::cos(a + 0.3) * 30, -4 + std::sin(a + 0.3) * 30);
    }
    inkLine(cr, 2.5, pal::white);
    circlePath(cr, 0, -4, 7);
    setColor(cr, pal::white);
    cairo_fill(cr);
}

void facility9(cairo_t* cr) {  // the electric planet
    // The planet's ring takes two passes. This dark one goes behind the planet, which then hides
    // its middle; the yellow one is drawn later, over the front half only.
    ellipsePath(cr, 0, 2, 50, 14);
    inkLine(cr, 9, pal::ink);
    circlePath(cr, 0, 0, 30);
    radial(cr, -10, -10, 40, hex(0xc8f07a), hex(0x3aa86a));
    cairo_fill_preserve(cr);
    inkLine(cr, 3.5);
    cairo_save(cr);
    // The clip keeps only y = 2 to 32, the half of the ring below its centre line, so the yellow
    // passes in front of the planet but not behind it. The ring reaches down to 16, or 19 with its
    // stroke, so nothing is cut off at the bottom. The save and restore around this are needed
    // because a clip would otherwise also cut the bolts drawn afterwards.
    cairo_rectangle(cr, -60, 2, 120, 30);
    cairo_clip(cr);
    ellipsePath(cr, 0, 2, 50, 14);
    inkLine(cr, 6, pal::yellow);
    cairo_restore(cr);
    bolt(cr, -8, -6, 24);
    bolt(cr, 40, -30, 18);
}

// Draws one shop item around the origin, chosen by exact name. An unknown name draws nothing,
// which leaves a bare tile, so a kind added to registerIcons needs a branch here too.
void itemGlyph(cairo_t* cr, const std::string& kind) {
    if (kind == "jyara") {  // a cat teaser
        cairo_move_to(cr, -30, 36);
        cairo_curve_to(cr, -10, 10, 0, -10, 10, -22);
        inkLine(cr, 5, hex(0x8a6a3a));
        cairo_save(cr);
        cairo_translate(cr, 16, -28);
        cairo_rotate(cr, rad(40));
        ellipsePath(cr, 0, 0, 12, 26);
        ink(cr, hex(0xe8d890));
        // Five pairs of bristles at y = -16 to 16, each pair meeting on the centre line. They are
        // drawn in the rotated space of the head, so they tilt with it.
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, 0, i * 8);
            cairo_line_to(cr, 12, i * 8 - 6);
            cairo_move_to(cr, 0, i * 8);
            cairo_line_to(cr, -12, i * 8 - 6);
        }
        inkLine(cr, 1.8, hex(0xb8a050));
        cairo_restore(cr);
    } else if (kind == "pachi") {  // a sweater that crackles
        cairo_move_to(cr, -18, -30);
        cairo_line_to(cr, -40, -18);
        cairo_line_to(cr, -36, 6);
        cairo_line_to(cr, -26, 4);
        cairo_line_to(cr, -26, 32);
        cairo_line_to(cr, 26, 32);
        cairo_line_to(cr, 26, 4);
        cairo_line_to(cr, 36, 6);
        cairo_line_to(cr, 40, -18);
        cairo_line_to(cr, 18, -30);
        cairo_curve_to(cr, 10, -20, -10, -20, -18, -30);
        cairo_close_path(cr);
        ink(cr, hex(0xf07a6a));
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -20, -4 + i * 10);
            cairo_line_to(cr, 20, -4 + i * 10);
        }
        inkLine(cr, 2, hex(0xffd0c8));
        bolt(cr, 30, -30, 22);
    } else if (kind == "hyou") {  // a gourd
        circlePath(cr, 0, 14, 24);
        circlePath(cr, 0, -16, 16);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        // The gradient runs over the whole gourd, from the top of the small circle at -16 - 16 =
        // -32 to the bottom of the large one at 14 + 24 = 38. The stroke before it and the fill
        // after it merge the two circles into one outline.
        linearV(cr, -32, 38, hex(0xf6d36a), hex(0xe0a03a));
        cairo_fill(cr);
        roundedRect(cr, -10, -4, 20, 6, 3);
        ink(cr, pal::red, 2.5);
        roundedRect(cr, -4, -38, 8, 8, 2);
        ink(cr, hex(0x8a6a3a), 2.5);
    } else if (kind == "consent") {
        facility3(cr);
    } else if (kind == "cap") {  // a work cap
        cairo_move_to(cr, -34, 6);
        cairo_curve_to(cr, -34, -36, 34, -36, 34, 6);
        cairo_close_path(cr);
        ink(cr, hex(0x4d7ad8));
        cairo_move_to(cr, -34, 6);
        cairo_curve_to(cr, -10, 16, 30, 20, 46, 10);
        cairo_curve_to(cr, 40, 2, 20, 0, -34, 6);
        ink(cr, hex(0x2d4aa8));
        bolt(cr, 0, -12, 20);
    } else if (kind == "raiun") {
        facility5(cr);
    } else if (kind == "helm") {
        cairo_move_to(cr, -36, 10);
        cairo_curve_to(cr, -36, -38, 36, -38, 36, 10);
        cairo_close_path(cr);
        ink(cr, hex(0xf7d23a));
        roundedRect(cr, -44, 6, 88, 12, 6);
        ink(cr, hex(0xf7d23a));
        roundedRect(cr, -6, -30, 12, 36, 4);
        ink(cr, hex(0xe8b020), 2.5);
    } else if (kind == "taiko") {  // a pellet drum with a swirl on its skin
        cairo_move_to(cr, 0, 18);
        cairo_line_to(cr, 0, 44);
        inkLine(cr, 6, hex(0x8a5a30));
        roundedRect(cr, -30, -24, 60, 44, 14);
        ink(cr, pal::red);
        ellipsePath(cr, 0, -2, 22, 17);
        ink(cr, hex(0xfff0c8), 2.5);
        for (int i = 0; i < 3; ++i) {
            const double a = rad(i * 120 - 90);
            circlePath(cr, std::cos(a) * 8, -2 + std::sin(a) * 6, 4.5);
            setColor(cr, hex(0xf2b520));
            cairo_fill(cr);
            // Each arc covers 1.4 radians, about 80 of the 120 degrees between the dots, so the
            // three tails stay apart. The fill before it has emptied the path, so no stray line
            // leads from the dot to the arc.
            cairo_arc(cr, 0, -2, 9, a, a + 1.4);
            inkLine(cr, 3, hex(0xf2b520));
        }
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 30, -4);
            cairo_line_to(cr, s * 42, -14);
            inkLine(cr, 2);
            circlePath(cr, s * 44, -16, 5);
            ink(cr, pal::white, 2);
        }
    } else if (kind == "uchu") {  // a radar dish
        roundedRect(cr, -6, 6, 12, 30, 3);
        ink(cr, hex(0x9aa6b8));
        cairo_save(cr);
        cairo_translate(cr, 0, -6);
        cairo_rotate(cr, rad(-30));
        // With y pointing down, the arc from 0 to pi is the lower half of the circle, and closing
        // it adds the flat rim on top. The rotation by -30 degrees then tips the rim towards the
        // upper left.
        cairo_arc(cr, 0, 0, 32, 0, kPi);
        cairo_close_path(cr);
        ink(cr, hex(0xdfe6ee));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 26);
        inkLine(cr, 3);
        cairo_restore(cr);
        bolt(cr, 30, -30, 22);
    } else if (kind == "rocket") {
        cairo_save(cr);
        // The rocket is built upright and turned 35 degrees clockwise, which takes its nose from
        // (0, -44) to about (25, -36). The fins and flame share the rotation and so stay attached.
        cairo_rotate(cr, rad(35));
        cairo_move_to(cr, 0, -44);
        cairo_curve_to(cr, 22, -24, 18, 14, 14, 24);
        cairo_line_to(cr, -14, 24);
        cairo_curve_to(cr, -18, 14, -22, -24, 0, -44);
        cairo_close_path(cr);
        ink(cr, pal::white);
        circlePath(cr, 0, -12, 8);
        ink(cr, pal::sky, 2.5);
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 14, 6);
            cairo_line_to(cr, s * 26, 26);
            cairo_line_to(cr, s * 14, 24);
            cairo_close_path(cr);
            ink(cr, pal::red, 2.5);
        }
        cairo_move_to(cr, -8, 26);
        cairo_line_to(cr, 0, 44);
        cairo_line_to(cr, 8, 26);
        ink(cr, pal::orange, 2.5);
        cairo_restore(cr);
    } else if (kind == "hiyoko") {  // a chick balloon
        // The string comes first so that the chick covers its upper end. At size 64 and shifted up
        // by 6, the chick's body ends at 44 * 0.64 - 6, about 22, which is where the string
        // starts.
        cairo_move_to(cr, 0, 22);
        cairo_curve_to(cr, -6, 32, 6, 38, 0, 46);
        inkLine(cr, 2);
        cairo_save(cr);
        cairo_translate(cr, 0, -6);
        drawChick(cr, 64);
        cairo_restore(cr);
    } else if (kind == "bg") {  // a painting
        roundedRect(cr, -38, -30, 76, 60, 4);
        ink(cr, hex(0xe0a84a), 3.5);
        cairo_rectangle(cr, -30, -22, 60, 44);
        linearV(cr, -22, 22, pal::sky, lighter(pal::sky, 0.5));
        cairo_fill(cr);
        cairo_move_to(cr, -30, 22);
        cairo_line_to(cr, -10, 0);
        cairo_line_to(cr, 6, 14);
        cairo_line_to(cr, 16, 4);
        cairo_line_to(cr, 30, 22);
        cairo_close_path(cr);
        setColor(cr, pal::green);
        cairo_fill(cr);
        circlePath(cr, 18, -10, 6);
        setColor(cr, pal::yellow);
        cairo_fill(cr);
    } else if (kind == "zentai") {  // a patch for everything
        cairo_move_to(cr, 0, -40);
        cairo_line_to(cr, 34, -28);
        cairo_curve_to(cr, 34, 10, 20, 30, 0, 42);
        cairo_curve_to(cr, -20, 30, -34, 10, -34, -28);
        cairo_close_path(cr);
        ink(cr, hex(0x4d8df6));
        starPath(cr, 0, 0, 20, 9, 5);
        ink(cr, pal::yellow, 2.5);
    }
}

// The tile behind an item: its colour says what kind of bonus it is.
Rgb itemTileColour(const std::string& colour) {
    if (colour == "red") return hex(0xff8a80);
    if (colour == "blue") return hex(0x86b8ff);
    return hex(0xffd966);
}

Surface itemIcon(const std::string& kind, const std::string& colour, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const Rgb tile = itemTileColour(colour);
        softShadow(
            cr, [&](cairo_t* c) { roundedRect(c, 6, 6, w - 12, h - 12, 16); }, 0, 3, 4, 0.35);
        // The tile is laid out in picture pixels, so its margins, corners and 3 pixel border keep
        // their size when the picture grows. Only the glyph is scaled.
        roundedRect(cr, 5, 5, w - 10, h - 10, 16);
        linearV(cr, 5, h - 5, lighter(tile, 0.45), tile);
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundedRect(cr, 10, 9, w - 20, (h - 20) * 0.35, 10);
        setColor(cr, pal::white, 0.35);
        cairo_fill(cr);
        cairo_translate(cr, w / 2.0, h / 2.0 + 2);
        // Dividing by 110 rather than 100 leaves a margin around the glyph: at 90 pixels the
        // factor is about 0.82, so a 100-unit glyph takes about 82. Width and height scale
        // separately, so a picture that is not square stretches the glyph.
        cairo_scale(cr, w / 110.0, h / 110.0);
        itemGlyph(cr, kind);
    });
}

// Medal colours of the achievement families.
void medalFill(cairo_t* cr, const std::string& colour, double r) {
    auto solid = [&](Rgb c) { radial(cr, -r * 0.3, -r * 0.3, r * 1.4, lighter(c, 0.5), c); };
    if (colour == "red")
        solid(hex(0xf05a5a));
    else if (colour == "rv")
        solid(hex(0xd0508a));
    else if (colour == "blue")
        solid(hex(0x4d8df6));
    else if (colour == "bg")
        solid(hex(0x2ebfb0));
    else if (colour == "yellow")
        solid(hex(0xf5c518));
    else if (colour == "yg")
        solid(hex(0x9ccc3a));
    else if (colour == "green")
        solid(hex(0x4cb860));
    else if (colour == "gv")
        solid(hex(0x6a8ac8));
    else if (colour == "violett")
        solid(hex(0x9b6ad8));
    else if (colour == "pink")
        solid(hex(0xff8fb8));
    else if (colour == "orange")
        solid(hex(0xff9a3a));
    else {
        // Both rainbow names end up here, as does any colour without a branch above. The gradient
        // runs diagonally from the upper left to the lower right.
        cairo_pattern_t* p = cairo_pattern_create_linear(-r, -r, r, r);
        const Rgb bands[] = {hex(0xff6a6a), hex(0xffb84a), hex(0xffe04a),
                             hex(0x6ad86a), hex(0x5ab0ff), hex(0xb07aff)};
        // Dividing by 5.0 spreads the six colours evenly from 0 to 1 in steps of 0.2. With an
        // integer divisor the first five would all land on 0.
        for (int i = 0; i < 6; ++i)
            cairo_pattern_add_color_stop_rgb(p, i / 5.0, bands[i].r, bands[i].g, bands[i].b);
        cairo_set_source(cr, p);
        // The context holds its own reference to the pattern once it is the source, so releasing
        // this one here leaks nothing and the gradient can still be used by the caller.
        cairo_pattern_destroy(p);
    }
}

void achievementGlyph(cairo_t* cr, const std::string& family) {
    // These numbers are the cases of drawFacilityGlyph and must change together with them. The
    // table is built once, on first use, even if several threads get here together.
    static const std::map<std::string, int> facilities = {
        {"pati", 1},     {"namaz", 2}, {"soket", 3}, {"denko", 4}, {"raku", 5},
        {"denryoku", 6}, {"kami", 7},  {"utyu", 8},  {"waku", 9},  {"nade", 0}};
    // Names must match in full, so nade2 is not taken for nade and reaches its own branch. A
    // family found nowhere leaves the medal's disc empty.
    if (const auto it = facilities.find(family); it != facilities.end()) {
        drawFacilityGlyph(cr, it->second, 62);
    } else if (family == "souden") {
        bolt(cr, 0, 0, 56);
    } else if (family == "time") {
        drawClock(cr, 54);
        bolt(cr, 20, -18, 20);
    } else if (family == "nade2") {
        drawPawPrint(cr, 46, hex(0xff9f7a));
        bolt(cr, 20, -16, 26);
    } else if (family == "piyo") {
        drawChick(cr, 58);
    } else if (family == "gacha") {
        drawCapsule(cr, 54, pal::red);
    } else if (family == "neko") {
        drawCatFace(cr, 56, pal::orange);
    }
}

Surface achievementIcon(const std::string& family, const std::string& colour, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, w / 90.0, h / 90.0);
        const double r = 38;
        // Ribbon tails, then the medal with a scalloped rim.
        for (int s = -1; s <= 1; s += 2) {
            // The tails are drawn before the medal so that it hides their upper ends. Multiplying
            // x by s mirrors the shape, and the two meet at (0, 24).
            cairo_move_to(cr, s * 8, 20);
            cairo_line_to(cr, s * 26, 44);
            cairo_line_to(cr, s * 16, 40);
            cairo_line_to(cr, s * 12, 46);
            cairo_line_to(cr, s * 0, 24);
            cairo_close_path(cr);
            medalFill(cr, colour, r);
            cairo_fill_preserve(cr);
            inkLine(cr, 2.5);
        }
        softShadow(
            cr, [&](cairo_t* c) { starPath(c, 0, -2, r, r * 0.9, 16); }, 0, 3, 4, 0.35);
        starPath(cr, 0, -2, r, r * 0.9, 16);
        medalFill(cr, colour, r);
        cairo_fill_preserve(cr);
        inkLine(cr, 3);
        circlePath(cr, 0, -2, r * 0.74);
        radial(cr, -8, -12, r, pal::white, pal::cream);
        cairo_fill_preserve(cr);
        inkLine(cr, 2.5);
        cairo_translate(cr, 0, -2);
        // This shrinks the facility glyphs from 62 to 55.8 units, just inside the inner disc,
        // whose diameter is 2 * 38 * 0.74, or about 56.2.
        cairo_scale(cr, 0.9, 0.9);
        achievementGlyph(cr, family);
    });
}

Surface facilityIcon(int facility, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0);
        // A soft halo keeps the flying icon readable on any background.
        circlePath(cr, 0, 0, w * 0.46);
        radial(cr, 0, 0, w * 0.46, pal::white, pal::white, 0.7, 0.0);
        cairo_fill(cr);
        // Both the halo and the glyph follow the width alone, 77.4 pixels for the glyph at a width
        // of 90. The height only moves the centre, so the glyph is never stretched, but a picture
        // much lower than it is wide would cut it off.
        drawFacilityGlyph(cr, facility, w * 0.86);
    });
}

}  // namespace

// Scales the 100-unit design to the requested size. Outlines scale with it, so a 3.5 line becomes
// about 2.2 at size 62. The size must not be 0, because cairo treats a scale of 0 as an error and
// stops drawing on that context. The restore gives callers back their own units, which lets them
// add bolts or hearts afterwards.
void drawFacilityGlyph(cairo_t* cr, int facility, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    switch (facility) {
        case 0:
            facility0(cr);
            break;
        case 1:
            facility1(cr);
            break;
        case 2:
            facility2(cr);
            break;
        case 3:
            facility3(cr);
            break;
        case 4:
            facility4(cr);
            break;
        case 5:
            facility5(cr);
            break;
        case 6:
            facility6(cr);
            break;
        case 7:
            facility7(cr);
            break;
        case 8:
            facility8(cr);
            break;
        // Catches 9 and also every number outside 0 to 8, so a wrong index shows the planet
        // instead of leaving a gap.
        default:
            facility9(cr);
            break;
    }
    cairo_restore(cr);
}

void drawChick(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    // The body goes first because everything after it is painted on top: the wing, the eyes, the
    // beak, the cheeks and finally the tuft, which starts near the top edge at y = -32.
    ellipsePath(cr, 0, 6, 40, 38);
    radial(cr, -12, -8, 50, hex(0xfff3a0), hex(0xffd23a));
    cairo_fill_preserve(cr);
    inkLine(cr, 4);
    cairo_move_to(cr, 28, 4);
    cairo_curve_to(cr, 44, -2, 48, 14, 36, 20);
    inkLine(cr, 3.5);
    eyesAt(cr, -4, -6, 13, 4.5);
    cairo_move_to(cr, -8, 6);
    cairo_line_to(cr, 8, 6);
    cairo_line_to(cr, 0, 16);
    cairo_close_path(cr);
    ink(cr, hex(0xff8a3a), 2.5);
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, s * 24, 10, 6, 4);
        setColor(cr, pal::pink, 0.8);
        cairo_fill(cr);
    }
    cairo_move_to(cr, -6, -32);
    cairo_curve_to(cr, -4, -44, 6, -46, 4, -32);
    inkLine(cr, 3.5);
    cairo_restore(cr);
}

void drawCapsule(cairo_t* cr, double size, Rgb top) {
    // A toy capsule: a clear coloured dome over a white cup, with a bolt sticker.
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    ellipsePath(cr, 0, 0, 38, 44);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 8);
    // This wide stroke leaves 4 units of ink outside the shell, and the white fill covers its
    // inner half. The thinner line drawn after the dome brings back 2 units of ink on the inside.
    cairo_stroke_preserve(cr);
    linearV(cr, 0, 44, pal::white, hex(0xe4e8f0));
    cairo_fill(cr);
    cairo_save(cr);
    ellipsePath(cr, 0, 0, 38, 44);
    // The clip lets plain rectangles take the shell's curved edge: the dome down to y = -4, then
    // the darker seam from -7 to 1 over the join. It has its own save and restore because it would
    // otherwise cut off the outer half of the rim line. Clipping also uses up the path, which is
    // why the ellipse is built again below.
    cairo_clip(cr);
    cairo_rectangle(cr, -40, -46, 80, 42);
    linearV(cr, -44, -4, lighter(top, 0.45), top);
    cairo_fill(cr);
    cairo_rectangle(cr, -40, -7, 80, 8);
    setColor(cr, darker(top, 0.25));
    cairo_fill(cr);
    cairo_restore(cr);
    ellipsePath(cr, 0, 0, 38, 44);
    inkLine(cr, 4);
    ellipsePath(cr, -14, -26, 9, 13);
    setColor(cr, pal::white, 0.7);
    cairo_fill(cr);
    boltPath(cr, 12, -22, 22);
    fillStroke(cr, pal::yellow, pal::ink, 2);
    cairo_restore(cr);
}

void drawCatFace(cairo_t* cr, double size, Rgb coat) {
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    for (int s = -1; s <= 1; s += 2) {
        // The ears are outlined before the head so that the head's fill hides their lower edges
        // and they seem to grow out of it.
        cairo_move_to(cr, s * 40, -8);
        cairo_line_to(cr, s * 36, -44);
        cairo_line_to(cr, s * 10, -28);
        cairo_close_path(cr);
        ink(cr, coat);
    }
    ellipsePath(cr, 0, 4, 44, 36);
    ink(cr, coat);
    eyesAt(cr, 0, 0, 16, 5);
    cairo_move_to(cr, -4, 10);
    cairo_line_to(cr, 4, 10);
    cairo_line_to(cr, 0, 15);
    cairo_close_path(cr);
    setColor(cr, pal::pink);
    cairo_fill(cr);
    cairo_move_to(cr, -10, 18);
    cairo_curve_to(cr, -6, 24, -2, 24, 0, 16);
    cairo_curve_to(cr, 2, 24, 6, 24, 10, 18);
    inkLine(cr, 2.5);
    cairo_restore(cr);
}

void drawClock(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    circlePath(cr, 0, 0, 44);
    ink(cr, pal::white, 5);
    for (int i = 0; i < 12; ++i) {
        const double a = rad(i * 30);
        // Twelve marks at 30 degree steps, each starting with its own move so that a single stroke
        // after the loop draws them all without joining them.
        cairo_move_to(cr, std::cos(a) * 34, std::sin(a) * 34);
        cairo_line_to(cr, std::cos(a) * 40, std::sin(a) * 40);
    }
    inkLine(cr, 3);
    cairo_move_to(cr, 0, 0);
    // The longer hand, 28 units, points straight up to twelve. The other is about 21.5 units long
    // and points to the right and slightly down, between three and four.
    cairo_line_to(cr, 0, -28);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 20, 8);
    inkLine(cr, 5);
    cairo_restore(cr);
}

void drawPawPrint(cairo_t* cr, double size, Rgb colour) {
    cairo_save(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    ellipsePath(cr, 0, 14, 30, 26);
    ink(cr, colour, 4);
    // The toes are mirrored pairs placed around the pad. The outer ones reach 34 + 12 = 46 units
    // from the middle, or 48 with half the outline, and so stay within the 100-unit box.
    const double toes[][2] = {{-34, -14}, {-12, -32}, {12, -32}, {34, -14}};
    for (const auto& t : toes) {
        ellipsePath(cr, t[0], t[1], 12, 15);
        ink(cr, colour, 4);
    }
    cairo_restore(cr);
}

void registerIcons(Registry& registry) {
    // The position in this list is the facility number passed to drawFacilityGlyph, so reordering
    // the names would swap the pictures.
    const char* facilityIcons[] = {
        "icon_nade90.png",    "icon_pati90.png",   "icon_namaz90.png", "icon_soket90.png", "icon_denko80.png",
        "icon_rakurai90.png", "icon_denryoku.png", "icon_kami90.png",  "icon_utyu90.png",  "icon_waku80.png"};
    for (int i = 0; i < 10; ++i)
        registry.picture(facilityIcons[i],
                         [i](int w, int h) { return facilityIcon(i, w > 0 ? w : 90, h > 0 ? h : 90); });

    for (const char* kind : {"jyara", "pachi", "hyou", "consent", "cap", "raiun", "helm", "taiko", "uchu",
                             "rocket", "hiyoko", "bg", "zentai"})
        for (const char* colour : {"red", "yellow", "blue"}) {
            // The copies are strings, so that the name can be joined with +, and the closure
            // captures them by value because it runs long after this loop has ended. The loops
            // register 13 * 3 = 39 names such as helm_red.png.
            const std::string k = kind, c = colour;
            registry.picture(k + "_" + c + ".png",
                             [k, c](int w, int h) { return itemIcon(k, c, w > 0 ? w : 90, h > 0 ? h : 90); });
        }

    for (const char* family : {"souden", "time", "nade2", "nade", "pati", "namaz", "soket", "denko", "raku",
                               "denryoku", "kami", "utyu", "waku", "piyo", "gacha", "neko"})
        for (const char* colour : {"red", "rv", "blue", "bg", "yellow", "yg", "green", "gv", "violett",
                                   "pink", "orange", "rainbow", "rainbowg"}) {
            const std::string f = family, c = colour;
            // Registers 16 families in 13 colours, 208 names in all. A width or height of 0 means
            // the manifest gives no size and becomes 90, which also keeps the scale in
            // achievementIcon from being 0. The registry keeps one drawer per name, so registering
            // the same name again would replace the earlier one.
            registry.picture(f + "_" + c + ".png", [f, c](int w, int h) {
                return achievementIcon(f, c, w > 0 ? w : 90, h > 0 ? h : 90);
            });
        }
}

}  // namespace bake::art
