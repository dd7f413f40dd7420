// The interface pictures: buttons of every screen, windows, badges, frames,
// panels, the slider, markers and the small effect sprites.
#include <cmath>
#include <numbers>
#include <string>

#include "art_internal.h"

namespace bake::art {
namespace {

constexpr double kPi = std::numbers::pi;
// Cairo takes radians and its y axis points down, so angles written here in degrees grow clockwise
// on the picture: 0 is right, 90 is down, 180 is left and -90 is up.
double rad(double d) {
    return d * kPi / 180.0;
}

// Zero and negative sizes both count as not given. orDefault(0, 128) gives 128, while
// orDefault(64, 128) keeps 64.
int orDefault(int v, int fallback) {
    return v > 0 ? v : fallback;
}

// Strokes the current path and uses it up, because cairo_stroke clears the path. A caller that
// wants a fill under the line uses cairo_fill_preserve first, and one that wants a second line
// must build the path again. The colour, width and round caps stay set on the context afterwards.
void inkLine(cairo_t* cr, double lw = 3.5, Rgb c = pal::ink) {
    setColor(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A big friendly label: bold, outlined in the button's dark tone.
TextStyle buttonText(double size, Rgb outline = pal::ink) {
    TextStyle s;
    s.size = size;
    s.colour = pal::white;
    // The outline grows with the letters but does not drop below 2 here: size 28 gives 3.36, while
    // size 11 would give 1.32 and is raised to 2. Callers that need a thinner rim on tiny text
    // overwrite the field after this returns.
    s.outline = std::max(2.0, size * 0.12);
    s.outlineColour = outline;
    return s;
}

// Draws text centred on (cx, cy), shrunk to fit maxWidth.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
           const TextStyle& style) {
    drawTextFit(cr, text, cx, cy, maxWidth, style);
}

// Facility colours, used on their buttons and list panels.
Rgb facilityColour(int i) {
    static const Rgb colours[] = {hex(0xffb38a), hex(0xffd966), hex(0x8ec5ff), hex(0xb8e6a0), hex(0xffc36b),
                                  hex(0xb6b8f0), hex(0x9fe0d6), hex(0xff9f9f), hex(0xd6a8ff), hex(0x9fd68a)};
    // Indexes past the table wrap round, so 12 takes the colour of 2. A negative index would stay
    // negative under % and read before the table, so callers must rule it out first, as topButton
    // does with its facility < 0 test.
    return colours[i % 10];
}

// The names run in the same order as the colours above, so one facility index picks a matching
// pair. The same wrap and the same need for a non-negative index hold here.
const char* facilityName(int i) {
    static const char* names[] = {"ナデナデ",       "パチパチくん", "電気ナマズ",     "ソケットさん",
                                  "にゃそなる電工", "落雷",         "にゃんさい電力", "雷神さま",
                                  "宇宙プラズマ",   "電気の惑星"};
    return names[i % 10];
}

// ---------------------------------------------------------------- buttons

// The general and facility buttons of the top row (128 x 90). The level
// digits go in the upper right and the price on the bottom strip, so the
// picture keeps those places calm.
Surface topButton(int facility, bool pressed, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // A negative facility means the general button: it gets the orange face and leaves at the
        // return below, before anything looks up a name or a glyph.
        const Rgb base = facility < 0 ? pal::orange : facilityColour(facility);
        drawButtonFace(cr, 1, 1, w - 2, h - 2, base, pressed, 14);
        if (facility < 0) return;
        // Whatever sits on the face is moved down by dy, so the strip, icon and texts sink
        // together when the button is pressed. A new item needs the same offset or it will seem to
        // float.
        const double dy = pressed ? 4 : 0;
        // Price strip.
        roundedRect(cr, 9, h - 30 + dy, w - 18, 19, 9);
        // Half-transparent black darkens the facility colour instead of replacing it, so the strip
        // suits the ten different faces. At h = 90 it covers rows 60 to 79.
        setColor(cr, pal::black, 0.45);
        cairo_fill(cr);
        // The icon, upper left.
        cairo_save(cr);
        // The origin moves to the icon's centre, so the disc and the glyph share one anchor. The
        // restore after the glyph is needed because the name and "Lv" below use coordinates of the
        // whole picture.
        cairo_translate(cr, 32, 30 + dy);
        circlePath(cr, 0, 0, 25);
        setColor(cr, pal::white, 0.55);
        cairo_fill(cr);
        drawFacilityGlyph(cr, facility, 50);
        cairo_restore(cr);
        // The name, small, under the digits.
        TextStyle s = buttonText(11, darker(base, 0.55));
        // Small letters would fill in under a thick outline, so the name stays at 2, and "Lv" goes
        // to 1.8, under the floor that buttonText applies.
        s.outline = 2;
        label(cr, facilityName(facility), 88, 47 + dy, 74, s);
        // "Lv" beside where the level digits go.
        TextStyle lv = buttonText(10, darker(base, 0.55));
        lv.outline = 1.8;
        drawText(cr, "Lv", 60, 10 + dy, lv);
    });
}

// The index ties together the text, the colour and the icon: 0 settings, 1 achievements, 2 shop, 3
// facilities. The tables wrap with % 4 but the switch does not, so an index above 3 would get a
// wrapped text and colour with the facility icon.
Surface midButton(int index, bool pressed, int w, int h) {
    static const char* texts[] = {"設定", "実績", "お店", "施設"};
    static const Rgb colours[] = {hex(0x7cb8f0), hex(0xf5c542), hex(0xf58a8a), hex(0x8ad48a)};
    return paint(w, h, [&](cairo_t* cr) {
        const Rgb c = colours[index % 4];
        drawButtonFace(cr, 1, 1, w - 2, h - 2, c, pressed, 18);
        const double dy = pressed ? 5 : 0;
        cairo_save(cr);
        // Icons are drawn around their own centre at x 36. They reach about 22 to each side, so
        // they end near x 58, and the label, centred on 96 and at most 70 wide, starts at 61 or
        // later.
        cairo_translate(cr, 36, h / 2.0 - 4 + dy);
        switch (index) {
            case 0: {  // a cog
                // An eight-pointed star with shallow valleys, 22 outside and 16 inside, reads as
                // the teeth of a cog.
                starPath(cr, 0, 0, 22, 16, 8, 0);
                fillStroke(cr, pal::white, pal::ink, 3);
                circlePath(cr, 0, 0, 7);
                // The hub is filled with the button's own colour, so it looks like a hole through
                // the cog.
                setColor(cr, c);
                cairo_fill(cr);
                break;
            }
            case 1: {  // a trophy
                cairo_move_to(cr, -14, -20);
                cairo_line_to(cr, 14, -20);
                cairo_curve_to(cr, 14, 0, 8, 6, 0, 8);
                cairo_curve_to(cr, -8, 6, -14, 0, -14, -20);
                cairo_close_path(cr);
                fillStroke(cr, pal::yellow, pal::ink, 3);
                for (int s = -1; s <= 1; s += 2) {
                    // Each handle is a half circle that bulges away from the cup. On the left, 90
                    // to 270 degrees passes through 180, which is left. On the right, -90 to 90
                    // passes through 0, which is right.
                    cairo_arc(cr, s * 15, -12, 7, s < 0 ? rad(90) : rad(-90), s < 0 ? rad(270) : rad(90));
                    inkLine(cr, 3);
                }
                roundedRect(cr, -10, 12, 20, 8, 2);
                fillStroke(cr, pal::yellow, pal::ink, 3);
                break;
            }
            case 2: {  // a shop with an awning
                roundedRect(cr, -20, -6, 40, 28, 3);
                fillStroke(cr, pal::cream, pal::ink, 3);
                // Four stripes, 11 wide, run from x -22 to 22, so the awning hangs 2 past the
                // shop's walls on both sides. They are painted after the wall so that the scallops
                // lie over it.
                for (int i = 0; i < 4; ++i) {
                    cairo_move_to(cr, -22 + i * 11, -6);
                    cairo_line_to(cr, -22 + i * 11, -20);
                    cairo_line_to(cr, -11 + i * 11, -20);
                    cairo_line_to(cr, -11 + i * 11, -6);
                    // The arc starts exactly where the last line ended, at the stripe's lower
                    // right corner, and swings through the bottom to the lower left one. For i = 0
                    // it goes from (-11, -6) to (-22, -6), so closing the path adds the left side
                    // without a stray line.
                    cairo_arc(cr, -16.5 + i * 11, -6, 5.5, 0, kPi);
                    cairo_close_path(cr);
                    fillStroke(cr, i % 2 ? pal::white : pal::red, pal::ink, 2);
                }
                roundedRect(cr, -6, 6, 12, 16, 2);
                fillStroke(cr, pal::brown, pal::ink, 2);
                break;
            }
            default:
                drawFacilityGlyph(cr, 4, 48);
                break;
        }
        cairo_restore(cr);
        label(cr, texts[index % 4], 96, h / 2.0 - 4 + dy, 70, buttonText(28, darker(c, 0.5)));
    });
}

// A wide plain button for labels the game puts on it.
Surface plainButton(Rgb colour, bool pressed, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // The corner radius follows the height up to a limit of 22: a button 64 high would ask for
        // 25.6 and gets 22, while one 50 high gets 20.
        drawButtonFace(cr, 1, 1, w - 2, h - 2, colour, pressed, std::min(h / 2.5, 22.0));
    });
}

// The shared form of the start, picture book and cat change buttons. The icon callback gets the
// context in picture coordinates together with the press offset, and must restore any transform it
// sets, because the label is drawn after it on the same context. Without a callback the text is
// centred.
Surface textButton(const std::string& text, Rgb colour, bool pressed, int w, int h,
                   const std::function<void(cairo_t*, double dy)>& icon = nullptr) {
    return paint(w, h, [&](cairo_t* cr) {
        drawButtonFace(cr, 1, 1, w - 2, h - 2, colour, pressed, std::min(h / 2.5, 24.0));
        // The sink depth scales with the height, so a button 110 high moves its content down by
        // 6.6. The callback receives the same value to keep icon and text in step.
        const double dy = pressed ? h * 0.06 : 0;
        double textX = w / 2.0;
        if (icon) {
            icon(cr, dy);
            // An icon pushes the text to the right and narrows its room. At w = 300 the centre
            // moves from 150 to 174 and the largest width falls from 240 to 186, so the text spans
            // at most 81 to 267.
            textX = w * 0.58;
        }
        label(cr, text, textX, h / 2.0 - h * 0.05 + dy, icon ? w * 0.62 : w * 0.8,
              buttonText(h * 0.38, darker(colour, 0.5)));
    });
}

Surface backButton(bool pressed, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const double r = std::min(w, h) / 2.0 - 4;
        // Pressing moves the face, arrow and caption by 3 but not the shadow, whose circle ignores
        // dy. The gap between face and shadow changes, and that makes the button look pushed in.
        const double dy = pressed ? 3 : 0;
        softShadow(
            cr, [&](cairo_t* c) { circlePath(c, w / 2.0, h / 2.0 + 2, r); }, 0, 3, 4, 0.4);
        circlePath(cr, w / 2.0, h / 2.0 + dy, r);
        const Rgb c = pressed ? darker(pal::teal, 0.15) : pal::teal;
        linearV(cr, h / 2.0 - r, h / 2.0 + r, lighter(c, 0.35), c);
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // A curved arrow back to the left.
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0 - 6 + dy);
        // The arc begins at the top, at (2, -12), and runs clockwise just past the bottom. That
        // start is the middle of the arrowhead's back edge, which goes from (2, -26) to (2, 2), so
        // shaft and head join.
        cairo_arc(cr, 2, 6, 18, rad(-90), rad(100));
        inkLine(cr, 11);
        // The first stroke used up the path, so the same arc is built again for the white core.
        // Widths 11 and 6 leave an ink rim of 2.5 on both sides. The head comes last and covers
        // the shaft's round end.
        cairo_arc(cr, 2, 6, 18, rad(-90), rad(100));
        inkLine(cr, 6, pal::white);
        cairo_move_to(cr, -20, -12);
        cairo_line_to(cr, 2, -26);
        cairo_line_to(cr, 2, 2);
        cairo_close_path(cr);
        fillStroke(cr, pal::white, pal::ink, 3);
        cairo_restore(cr);
        TextStyle s = buttonText(15, darker(pal::teal, 0.5));
        drawTextFit(cr, "もどる", w / 2.0, h - 20 + dy, w - 20, s);
    });
}

Surface gachaButton(bool pressed, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        drawButtonFace(cr, 1, 1, w - 2, h - 2, hex(0xff7aa2), pressed, 28);
        const double dy = pressed ? 6 : 0;
        // A little capsule machine.
        cairo_save(cr);
        cairo_translate(cr, 56, h / 2.0 - 6 + dy);
        // The glass globe is painted first, the capsules over it, and the red base last. The globe
        // reaches down to y 20 and the base starts at 14, so the base hides the globe's lower rim.
        circlePath(cr, 0, -12, 32);
        setColor(cr, hex(0xdff4ff), 0.9);
        cairo_fill_preserve(cr);
        inkLine(cr, 3.5);
        const Rgb caps[] = {pal::red, pal::blue, pal::yellow, pal::green};
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            const int row = i / 2;  // two by two capsules
            // The integer division gives rows 0, 0, 1, 1 while i % 2 gives the column, so the
            // capsules land at x -14 or 12 and y -22 or -2, inside the globe. Each one has its own
            // save and restore because the translations would otherwise add up.
            cairo_translate(cr, -14 + (i % 2) * 26, -22 + row * 20);
            drawCapsule(cr, 20, caps[i]);
            cairo_restore(cr);
        }
        roundedRect(cr, -30, 14, 60, 28, 6);
        fillStroke(cr, pal::red, pal::ink, 3.5);
        circlePath(cr, 0, 28, 7);
        fillStroke(cr, pal::yellow, pal::ink, 2.5);
        cairo_restore(cr);
        label(cr, "ガチャ", 140, h / 2.0 - 8 + dy, 110, buttonText(36, hex(0xa8305a)));
    });
}

Surface drawKindButton(int kind, bool pressed, int w, int h) {
    static const char* names[] = {"ふつうのガチャ", "プレミアムガチャ", "期間限定ガチャ"};
    static const Rgb colours[] = {hex(0xffa94d), hex(0xa87af0), hex(0xff6f91)};
    return paint(w, h, [&](cairo_t* cr) {
        // The kind is used without a wrap and must be 0, 1 or 2. The names, face colours and
        // capsule tops are read with the same index, so a new kind needs an entry in all three
        // tables.
        const Rgb c = colours[kind];
        drawButtonFace(cr, 2, 2, w - 4, h - 4, c, pressed, 30);
        const double dy = pressed ? 8 : 0;
        // Capsules at the sides.
        const Rgb tops[] = {pal::red, pal::yellow, pal::pink};
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(cr);
            // The sign s mirrors the capsules about the middle: at w = 560 they sit at x 62 and
            // 498. Multiplying the angle by s as well makes both lean outwards, the left one to
            // the left and the right one to the right.
            cairo_translate(cr, w / 2.0 + s * (w / 2.0 - 62), h / 2.0 - 10 + dy);
            cairo_rotate(cr, rad(s * 12));
            drawCapsule(cr, 74, tops[kind]);
            cairo_restore(cr);
        }
        // The middle kind also gets a row of five sparkles, whose heights alternate between 22 and
        // 32 so that they do not form a straight line.
        if (kind == 1)
            for (int i = 0; i < 5; ++i) {
                twinklePath(cr, 120 + i * 80, 22 + (i % 2) * 10 + dy, 7);
                setColor(cr, pal::white, 0.9);
                cairo_fill(cr);
            }
        // The width limit keeps 100 free at both ends, where the capsules sit, so a long name
        // shrinks instead of running over them.
        label(cr, names[kind], w / 2.0, 48 + dy, w - 200, buttonText(38, darker(c, 0.5)));
        // The price band, where the game writes the price.
        roundedRect(cr, 140, h - 64 + dy, w - 280, 40, 20);
        setColor(cr, pal::black, 0.32);
        cairo_fill(cr);
        // The bolt's y of h - 44 is the middle of the band, which starts at h - 64 and is 40 high.
        // Moving the band means moving the bolt too.
        boltPath(cr, 162, h - 44 + dy, 28);
        fillStroke(cr, pal::yellow, pal::ink, 2);
    });
}

Surface sinkaButton(bool pressed, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        drawButtonFace(cr, 1, 1, w - 2, h - 2, hex(0xffc21a), pressed, 28);
        const double dy = pressed ? 5 : 0;
        // Two chevrons pointing up, the second 22 above the first, with tips at rows 52 and 30.
        // These rows are fixed and do not follow h, so they suit the default height of 120.
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, 26, 70 - i * 22 + dy);
            cairo_line_to(cr, 44, 52 - i * 22 + dy);
            cairo_line_to(cr, 62, 70 - i * 22 + dy);
            inkLine(cr, 9);
            // The chevron is traced again because the ink stroke cleared it. White at width 5 over
            // ink at width 9 leaves a rim of 2 on both sides.
            cairo_move_to(cr, 26, 70 - i * 22 + dy);
            cairo_line_to(cr, 44, 52 - i * 22 + dy);
            cairo_line_to(cr, 62, 70 - i * 22 + dy);
            inkLine(cr, 5, pal::white);
        }
        label(cr, "進化！", 128, h / 2.0 - 6 + dy, 120, buttonText(40, hex(0xb86a00)));
        for (int i = 0; i < 3; ++i) {
            twinklePath(cr, 100 + i * 40, 20 + (i % 2) * 6 + dy, 6);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
    });
}

// The bolt takes its place from h and the dy passed in, so it stays level with the text and sinks
// with it.
Surface startButton(bool pressed, int w, int h) {
    return textButton("スタート", hex(0xff8a3a), pressed, w, h, [&](cairo_t* cr, double dy) {
        boltPath(cr, 52, h / 2.0 - 6 + dy, 56);
        fillStroke(cr, pal::yellow, pal::ink, 3);
    });
}

Surface zukanButton(bool pressed, int w, int h) {
    return textButton("ねこ図鑑", hex(0x4cb8a8), pressed, w, h, [&](cairo_t* cr, double dy) {
        cairo_save(cr);
        cairo_translate(cr, 54, h / 2.0 - 6 + dy);
        roundedRect(cr, -28, -22, 56, 44, 4);
        fillStroke(cr, pal::cream, pal::ink, 3);
        cairo_move_to(cr, 0, -22);
        cairo_line_to(cr, 0, 22);
        inkLine(cr, 3);
        drawPawPrint(cr, 18, pal::orange);
        cairo_translate(cr, -14, 0);
        drawPawPrint(cr, 14, pal::pink);
        cairo_restore(cr);
    });
}

// There is no pressed look: the flag is fixed to false and the callback ignores its offset, which
// is therefore 0.
Surface koukanButton(int w, int h) {
    return textButton("ねこ交代", hex(0x7cc46a), false, w, h, [&](cairo_t* cr, double) {
        cairo_save(cr);
        cairo_translate(cr, 40, h / 2.0 - 4);
        for (int s = 0; s < 2; ++s) {
            // Two arcs of 140 degrees, 200 to 340 and 380 to 520, leave gaps of 40 degrees between
            // them and so suggest a turning pair. Angles beyond 360 are fine for cairo_arc as long
            // as the end stays above the start.
            cairo_arc(cr, 0, 0, 16, rad(200 + s * 180), rad(340 + s * 180));
            inkLine(cr, 8);
            cairo_arc(cr, 0, 0, 16, rad(200 + s * 180), rad(340 + s * 180));
            inkLine(cr, 4, pal::white);
        }
        cairo_restore(cr);
    });
}

Surface shareButton(bool facebook, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const Rgb c = facebook ? hex(0x4a6fc8) : hex(0x3aa8f0);
        // The shadow needs the outline as a function, since it draws the shape itself. The face
        // path is then built separately, one unit larger on each side than the shadow's.
        softShadow(
            cr, [&](cairo_t* x) { roundedRect(x, 5, 5, w - 10, h - 10, 18); }, 0, 3, 4, 0.4);
        roundedRect(cr, 4, 4, w - 8, h - 8, 18);
        linearV(cr, 4, h - 4, lighter(c, 0.3), c);
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // A share glyph: three linked dots.
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0 - 8);
        // Both links start at the left dot and are stroked in one go. The dots are painted after
        // them and cover the line ends.
        cairo_move_to(cr, -12, 0);
        cairo_line_to(cr, 12, -10);
        cairo_move_to(cr, -12, 0);
        cairo_line_to(cr, 12, 10);
        inkLine(cr, 4, pal::white);
        circlePath(cr, -12, 0, 6);
        circlePath(cr, 12, -10, 6);
        circlePath(cr, 12, 10, 6);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_restore(cr);
        TextStyle s = buttonText(13, darker(c, 0.5));
        s.outline = 2;
        drawTextFit(cr, facebook ? "Facebook" : "Twitter", w / 2.0, h - 20, w - 14, s);
    });
}

Surface videoIcon(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        softShadow(
            cr, [&](cairo_t* c) { roundedRect(c, 6, 14, w - 12, h - 24, 14); }, 0, 3, 4, 0.4);
        // The body begins at row 14, lower than the picture's top, to leave space for the round
        // mark that overlaps its upper right corner. The gradient ends at h - 10, which is the
        // body's bottom: 14 + (h - 24).
        roundedRect(cr, 6, 14, w - 12, h - 24, 14);
        linearV(cr, 14, h - 10, hex(0xffe27a), hex(0xffb01a));
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        roundedRect(cr, 14, 22, w - 28, h - 44, 8);
        setColor(cr, hex(0x2f3a5a));
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0 - 10, h / 2.0 - 14);
        cairo_line_to(cr, w / 2.0 + 14, h / 2.0 - 2);
        cairo_line_to(cr, w / 2.0 - 10, h / 2.0 + 10);
        cairo_close_path(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        // "x2": the bonus doubles every watt.
        circlePath(cr, w - 20, 18, 16);
        fillStroke(cr, pal::red, pal::ink, 2.5);
        TextStyle s = buttonText(15, hex(0x8a1a1a));
        s.outline = 1.5;
        drawTextFit(cr, "×2", w - 20, 18, 28, s);
    });
}

// ---------------------------------------------------------------- windows and boards

Surface catWindow(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // A wooden window sill across the top of the screen with a sky behind.
        cairo_rectangle(cr, 0, 0, w, h);
        linearV(cr, 0, h, hex(0x9fd8ff), hex(0xdff3ff));
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            const double x = 60 + i * 140, y = 40 + (i % 2) * 26;
            // Three overlapping circles, the middle one 8 higher, make a cloud. They form one path
            // with one fill, so the overlaps are not painted twice; with separate fills at opacity
            // 0.85 they would show as brighter patches.
            for (const double dx : {-20.0, 0.0, 20.0}) circlePath(cr, x + dx, y - (dx == 0 ? 8 : 0), 18);
            setColor(cr, pal::white, 0.85);
            cairo_fill(cr);
        }
        for (int s = 0; s < 3; ++s) {
            // The posts are centred on x 0, w / 2 and w, so half of each outer post falls off the
            // picture and 8 of its 16 units show.
            cairo_rectangle(cr, s * (w / 2.0) - 8, 0, 16, h);
        }
        cairo_rectangle(cr, 0, 0, w, 12);
        cairo_rectangle(cr, 0, h - 22, w, 22);
        // Posts, top rail and sill are still one unpainted path here. A single fill gives them one
        // shared gradient over the full height, so no seam shows where they cross.
        linearV(cr, 0, h, hex(0xc88a52), hex(0x8a5a30));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, h - 24, w, 3);
        setColor(cr, pal::ink, 0.6);
        cairo_fill(cr);
    });
}

Surface titleBoard(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, w, h);
        linearV(cr, 0, h, hex(0xd49a5e), hex(0xa8703e));
        cairo_fill(cr);
        // Wood grain and a darker lower edge.
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, 0, 8 + i * 9);
            cairo_curve_to(cr, w * 0.3, 4 + i * 9, w * 0.6, 12 + i * 9, w, 7 + i * 9);
            inkLine(cr, 1.2, hex(0x8a5a30));
        }
        cairo_rectangle(cr, 0, h - 5, w, 5);
        setColor(cr, hex(0x5a3a20));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, w, 3);
        setColor(cr, hex(0xf0c890));
        cairo_fill(cr);
        // A bolt badge at the right end.
        circlePath(cr, w - 32, h / 2.0, 20);
        fillStroke(cr, pal::yellow, pal::ink, 3);
        boltPath(cr, w - 32, h / 2.0, 28);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
}

// The socket the cat plugs into: an outlet face on a post. Taller than the
// manifest's note, so its face clears the menu buttons (it rests behind them
// at y 140) and meets the cat's feet.
Surface socketPicture(int w, int h) {
    // These are minimum sizes, unlike the defaults used elsewhere: a size of 0 or a smaller one is
    // raised, and a larger one is kept. The face is 112 wide, so at w = 130 it has 9 on both sides
    // for its outline and shadow.
    w = std::max(w, 130);
    h = std::max(h, 500);
    return paint(w, h, [&](cairo_t* cr) {
        const double cx = w / 2.0, faceW = 112, faceH = 80, top = 8;
        // The post goes down first and starts 10 above the face's lower edge, so the face covers
        // its top and no gap can show. At h = 500 it runs from row 78 to 492.
        roundedRect(cr, cx - 22, top + faceH - 10, 44, h - faceH - 6, 10);
        linearH(cr, cx - 22, cx + 22, hex(0xc0c8d4), hex(0x8a94a2));
        cairo_fill_preserve(cr);
        inkLine(cr, 4);
        for (int i = 0; i < 6; ++i) {
            // Slanted grooves every 60 units, each falling 10 from left to right. The last starts
            // at row 418, well inside the post at the minimum height. Their number is fixed, so a
            // taller picture has a plain lower part.
            cairo_move_to(cr, cx - 20, top + faceH + 30 + i * 60);
            cairo_line_to(cr, cx + 20, top + faceH + 40 + i * 60);
            inkLine(cr, 3, hex(0x7a8492));
        }
        softShadow(
            cr, [&](cairo_t* c) { roundedRect(c, cx - faceW / 2, top, faceW, faceH, 24); }, 0, 4, 6, 0.35);
        roundedRect(cr, cx - faceW / 2, top, faceW, faceH, 24);
        linearV(cr, top, top + faceH, pal::white, hex(0xdfe4ec));
        cairo_fill_preserve(cr);
        inkLine(cr, 4);
        for (int s = -1; s <= 1; s += 2) {
            // The two slots double as the eyes of a face. Subtracting 5, half of a slot's width,
            // centres them 22 to the left and right of the middle; the cheeks and the curve below
            // complete the smile.
            roundedRect(cr, cx + s * 22 - 5, top + 18, 10, 24, 4);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            ellipsePath(cr, cx + s * 38, top + 56, 9, 5);
            setColor(cr, pal::pink, 0.8);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - 10, top + 56);
        cairo_curve_to(cr, cx - 5, top + 64, cx + 5, top + 64, cx + 10, top + 56);
        inkLine(cr, 3.5);
    });
}

Surface blackboard(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 16);
        linearV(cr, 0, h, hex(0xc88a52), hex(0x8a5a30));
        cairo_fill_preserve(cr);
        inkLine(cr, 3);
        // The board is inset by 12 at the sides and 10 at top and bottom, and what remains visible
        // of the first shape is the wooden frame.
        roundedRect(cr, 12, 10, w - 24, h - 20, 10);
        radial(cr, w / 2.0, h / 2.0, w * 0.6, hex(0x3f6450), hex(0x284234));
        cairo_fill(cr);
        // Chalk smudges.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 40 + i * 140, h - 22);
            cairo_line_to(cr, 90 + i * 140, h - 26);
            inkLine(cr, 3, hex(0x5a8068));
        }
        // The piece of chalk spans h - 18 to h - 10, so it rests on the board's bottom edge, where
        // the frame begins.
        roundedRect(cr, w - 70, h - 18, 40, 8, 3);
        setColor(cr, pal::white, 0.85);
        cairo_fill(cr);
    });
}

Surface badge(const std::string& mark, Rgb colour, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const double r = std::min(w, h) / 2.0 - 3;
        circlePath(cr, w / 2.0, h / 2.0, r);
        // The light is placed up and to the left by 0.3 r, so the far rim is about 1.42 r away
        // from it. The gradient radius of 1.5 r is just beyond that, and the shading therefore
        // runs across the whole disc without a flat ring.
        radial(cr, w / 2.0 - r * 0.3, h / 2.0 - r * 0.3, r * 1.5, lighter(colour, 0.4), colour);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // With an empty mark the badge is the plain ball.
        if (!mark.empty())
            drawTextFit(cr, mark, w / 2.0, h / 2.0, r * 1.4, buttonText(r * 1.2, darker(colour, 0.5)));
    });
}

Surface collectionBadge(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // The centre is 4 lower and the radius smaller than the picture allows, to make room for
        // the ears. At 88 by 88, r is 38 and the ear tips reach row 48 - 39.9, about 8.
        const double cx = w / 2.0, cy = h / 2.0 + 4, r = std::min(w, h) / 2.0 - 6;
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, cx + s * r * 0.85, cy - r * 0.35);
            cairo_line_to(cr, cx + s * r * 0.8, cy - r * 1.05);
            cairo_line_to(cr, cx + s * r * 0.25, cy - r * 0.8);
            cairo_close_path(cr);
            fillStroke(cr, pal::orange, pal::white, 3);
        }
        // The disc comes after the ears and hides their inner corners, so they seem to grow from
        // behind it.
        circlePath(cr, cx, cy, r * 0.92);
        radial(cr, cx - 10, cy - 10, r * 1.4, pal::lemon, pal::orange);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        TextStyle s = buttonText(13, pal::deepOrange);
        s.outline = 2;
        // The caption sits half a radius above the centre, which keeps the middle and lower part
        // of the disc free.
        drawTextFit(cr, "あつめた", cx, cy - r * 0.5, r * 1.4, s);
    });
}

Surface blueTrail(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        circlePath(cr, w / 2.0, h / 2.0, w / 2.0 - 1);
        // The last two values are opacities: from 0.95 in the middle to 0 at the rim, so the dot
        // fades out and has no visible edge.
        radial(cr, w / 2.0, h / 2.0, w / 2.0, pal::white, pal::sky, 0.95, 0.0);
        cairo_fill(cr);
    });
}

Surface chickPicture(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0 + 4);
        drawChick(cr, std::min(w, h) * 0.98);
    });
}

Surface chickSpark(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        boltPath(cr, w / 2.0, h / 2.0, h * 0.9);
        fillStroke(cr, pal::yellow, pal::ink, 2.5);
    });
}

// A panel with a title tab: the frame of the list screens. Only the panel
// is drawn; the rest of the picture stays clear so the list shows around it.
Surface infoFrame(int w, int h, Rgb body, Rgb border, const std::string& tab, double panelTop,
                  double panelH) {
    // The panel's place is given in picture rows by the caller, and w and h set the size of the
    // whole picture. The inner dashed line and the tab are both placed from panelTop, so they move
    // with the panel.
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = body;
        style.bodyBottom = darker(body, 0.06);
        style.border = border;
        style.borderWidth = 5;
        style.radius = 22;
        drawPanel(cr, 14, panelTop, w - 28, panelH, style);
        roundedRect(cr, 26, panelTop + 12, w - 52, panelH - 24, 14);
        setColor(cr, border, 0.35);
        const double dashes[] = {6, 6};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The dash pattern is part of the context and would also break up the outline of the tab,
        // so it is switched off before going on.
        cairo_set_dash(cr, nullptr, 0, 0);
        if (!tab.empty()) {
            roundedRect(cr, w - 190, panelTop - 16, 160, 34, 17);
            fillStroke(cr, border, pal::ink, 3);
            TextStyle s = buttonText(18, darker(border, 0.5));
            // The tab spans w - 190 to w - 30 and panelTop - 16 to panelTop + 18, which puts its
            // centre at (w - 110, panelTop + 1). An empty tab string leaves out both shape and
            // text.
            drawTextFit(cr, tab, w - 110, panelTop + 1, 140, s);
        }
    });
}

Surface popupBoard(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = hex(0x3b3f73);
        style.bodyBottom = hex(0x2a2d58);
        style.border = hex(0xf2c23a);
        style.borderWidth = 6;
        style.radius = 30;
        style.shadow = 0.45;
        drawPanel(cr, 8, 8, w - 16, h - 20, style);
        // Title band (the kind's name is written 350 from the bottom).
        roundedRect(cr, 40, h - 350 - 32, w - 80, 64, 32);
        // The gradient limits are the band's own edges: its centre is 350 above the bottom and it
        // is 64 high, so it spans h - 382 to h - 318. At h = 460 that is rows 78 to 142.
        linearV(cr, h - 382, h - 318, hex(0xffe27a), hex(0xf5b21a));
        cairo_fill_preserve(cr);
        inkLine(cr, 3);
        for (int i = 0; i < 8; ++i) {
            twinklePath(cr, 40 + i * 74, 34 + (i % 3) * 8, 5);
            setColor(cr, pal::lemon, 0.8);
            cairo_fill(cr);
        }
        // The guide lines' field.
        roundedRect(cr, 26, 160, w - 52, 132, 16);
        setColor(cr, pal::black, 0.25);
        cairo_fill(cr);
        // The price plate.
        roundedRect(cr, 120, h - 186, w - 240, 56, 28);
        setColor(cr, pal::white, 0.16);
        cairo_fill(cr);
    });
}

Surface statusWindow(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = pal::paper;
        style.bodyBottom = pal::cream;
        style.border = pal::orange;
        style.borderWidth = 5;
        style.radius = 22;
        drawPanel(cr, 6, 6, w - 12, h - 14, style);
        // Name band with a paw where the name starts.
        roundedRect(cr, 18, 20, 360, 40, 20);
        setColor(cr, hex(0xe4f6dc));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, 38, 40);
        drawPawPrint(cr, 28, pal::orange);
        cairo_restore(cr);
        // Four sockets for the growth jewels.
        for (int k = 0; k < 4; ++k) {
            // The sockets stand at x 395, 444, 493 and 542. The radius of 19 is one more than that
            // of a jewel picture at its default size of 40, 40 / 2 - 2 = 18, so a jewel fills its
            // socket and leaves a thin ring.
            circlePath(cr, 395 + 49 * k, 31, 19);
            setColor(cr, hex(0xf0e0c8));
            cairo_fill_preserve(cr);
            inkLine(cr, 2.5, hex(0xd8b890));
        }
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 20, 78 + i * 32);
            // Three dotted rules at rows 78, 110 and 142 part the text lines. inkLine's round caps
            // lengthen every dash by 1.5 in total, so the gaps look slightly shorter than the 6
            // given.
            cairo_line_to(cr, w - 20, 78 + i * 32);
            const double dashes[] = {4, 6};
            cairo_set_dash(cr, dashes, 2, 0);
            inkLine(cr, 1.5, hex(0xe8c8a0));
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    });
}

Surface bubble(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const double r = std::min(w, h) / 2.0 - 3;
        circlePath(cr, w / 2.0, h / 2.0, r);
        // Opacity rises from 0.08 in the middle to 0.45 at the rim, so whatever is behind shows
        // through the centre and the edge stays visible, as with a soap film.
        radial(cr, w / 2.0, h / 2.0, r, pal::white, hex(0xbfe4ff), 0.08, 0.45);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white, 0.9);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The span from 200 to 250 degrees lies in the upper left, between left at 180 and up at
        // 270. The small pink dot sits opposite, at the lower right.
        cairo_arc(cr, w / 2.0, h / 2.0, r * 0.75, rad(200), rad(250));
        setColor(cr, pal::white, 0.95);
        cairo_set_line_width(cr, r * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        circlePath(cr, w / 2.0 + r * 0.45, h / 2.0 + r * 0.45, r * 0.08);
        setColor(cr, hex(0xf6c8f0), 0.9);
        cairo_fill(cr);
    });
}

Surface starPicture(int w, int h, int points) {
    return paint(w, h, [&](cairo_t* cr) {
        const double r = std::min(w, h) / 2.0 - 1;
        // The inner corners lie at 0.45 of the outer radius; a larger share would make the star
        // blunter.
        starPath(cr, w / 2.0, h / 2.0, r, r * 0.45, points);
        setColor(cr, pal::white);
        cairo_fill(cr);
    });
}

Surface speechBubble(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        const double tail = 16;
        // One function describes body and tail, so the shadow and the visible bubble cannot drift
        // apart when the shape changes.
        auto shape = [&](cairo_t* c) {
            roundedRect(c, 4, 4, w - 8, h - 8 - tail, 22);
            cairo_move_to(c, w / 2.0 - 14, h - 6 - tail);
            // The tail's tip is centred and ends 4 above the picture's bottom. The body is
            // shortened by the tail's 16 to make that possible.
            cairo_line_to(c, w / 2.0, h - 4);
            cairo_line_to(c, w / 2.0 + 14, h - 6 - tail);
            cairo_close_path(c);
        };
        softShadow(cr, shape, 0, 3, 5, 0.4);
        shape(cr);
        setColor(cr, hex(0x2d3a6b), 0.92);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

// A paw that points, with swipe arrows (stroke the cat) or a tap mark.
Surface tutorialPointer(bool swipe, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // From here on the origin is the middle of the picture, and the fixed offsets suit the
        // default of 120 by 120. The caption is placed 16 above the bottom edge.
        cairo_translate(cr, w / 2.0, h / 2.0);
        if (swipe) {
            for (int s = -1; s <= 1; s += 2) {
                // s = -1 draws the left arrow and s = 1 the right one. The bar runs from 20 to 52
                // and is drawn twice for its rim, then the head from 44 to 58 covers the bar's
                // end.
                cairo_move_to(cr, s * 20, -40);
                cairo_line_to(cr, s * 52, -40);
                inkLine(cr, 9);
                cairo_move_to(cr, s * 20, -40);
                cairo_line_to(cr, s * 52, -40);
                inkLine(cr, 5, pal::yellow);
                cairo_move_to(cr, s * 58, -40);
                cairo_line_to(cr, s * 44, -52);
                cairo_line_to(cr, s * 44, -28);
                cairo_close_path(cr);
                fillStroke(cr, pal::yellow, pal::ink, 3);
            }
        } else {
            for (int i = 0; i < 3; ++i) {
                // The three rays point to -150, -110 and -70 degrees, all upwards. They begin 34
                // away from (-20, -26) and end at 48, leaving the tapped point itself free.
                const double a = rad(-150 + i * 40);
                cairo_move_to(cr, -20 + std::cos(a) * 34, -26 + std::sin(a) * 34);
                cairo_line_to(cr, -20 + std::cos(a) * 48, -26 + std::sin(a) * 48);
                inkLine(cr, 6, pal::yellow);
            }
        }
        cairo_save(cr);
        cairo_translate(cr, swipe ? 0 : 6, swipe ? 14 : 10);
        // Turning by -35 degrees tilts the paw to the left, towards the point that the rays
        // surround. In the swipe picture it stays upright between the arrows.
        cairo_rotate(cr, swipe ? 0 : rad(-35));
        drawPawPrint(cr, 64, pal::white);
        cairo_restore(cr);
        TextStyle s = buttonText(17, hex(0xc85a00));
        drawTextFit(cr, swipe ? "なでなで" : "タップ！", 0, h / 2.0 - 16, w - 8, s);
    });
}

Surface blackCover(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        setColor(cr, hex(0x000000));
        // cairo_paint fills the whole surface without a path, so the cover has no soft or missing
        // edge at any size.
        cairo_paint(cr);
    });
}

Surface hitArea(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        roundedRect(cr, 0, 0, w, h, 30);
        setColor(cr, pal::red, 0.35);
        cairo_fill(cr);
    });
}

Surface optionFrame(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = hex(0xfff3de);
        style.bodyBottom = hex(0xffe6c2);
        style.border = hex(0xe08a3a);
        style.borderWidth = 6;
        style.radius = 28;
        drawPanel(cr, 6, 6, w - 12, h - 14, style);
        // Row bands: sound, number style, the sleeping cat, backgrounds, help.
        // Rows of the controls the game places (frame at y 345): sound 602,
        // number style 496, the sleeping cat 380, backgrounds 298 and 210, help 85.
        const double rows[][2] = {{14, 62}, {100, 92}, {214, 92}, {322, 160}, {506, 76}};
        const Rgb bands[] = {hex(0xffe0b8), hex(0xe8f4d8), hex(0xffe4ec), hex(0xdcecff), hex(0xf2e6ff)};
        // Each row holds a top and a height in picture rows. The frame is 600 high and centred on
        // y 345, so its top is at screen y 645, and a control at y 496 lies in row 149, inside the
        // band from 100 to 192. The fourth band is taller because it holds both background rows,
        // 347 and 435. Moving a control means changing its band here.
        for (int i = 0; i < 5; ++i) {
            roundedRect(cr, 22, rows[i][0], w - 44, rows[i][1], 18);
            setColor(cr, bands[i]);
            cairo_fill(cr);
        }
    });
}

Surface ribbon(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // A radius of half the height turns the ends into half circles.
        roundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
        linearV(cr, 0, h, hex(0xff9aa8), hex(0xe85a70));
        cairo_fill_preserve(cr);
        inkLine(cr, 3);
    });
}

// The filled and the empty track share their geometry and differ in the gradient and the strength
// of the gloss, so one can lie exactly over the other. Any change of shape must stay common to
// both.
Surface sliderTrack(bool filled, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        roundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
        if (filled)
            linearV(cr, 0, h, hex(0xffe27a), hex(0xf5a21a));
        else
            linearV(cr, 0, h, hex(0x8a7060), hex(0xb8a090));
        cairo_fill_preserve(cr);
        inkLine(cr, 3);
        roundedRect(cr, 8, 5, w - 16, (h - 10) * 0.4, 3);
        setColor(cr, pal::white, filled ? 0.45 : 0.2);
        cairo_fill(cr);
    });
}

Surface notePicture(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        circlePath(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 2);
        fillStroke(cr, pal::white, pal::ink, 3);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        // The note is designed on a grid of 48 by 48 and stretched to the real size. The stroke
        // width is scaled too, because inkLine strokes while the scale is active.
        cairo_scale(cr, w / 48.0, h / 48.0);
        ellipsePath(cr, -6, 8, 8, 6);
        setColor(cr, pal::pink);
        cairo_fill(cr);
        // The stem starts at x 1, just inside the note head, whose right edge is at -6 + 8 = 2, so
        // the two join.
        cairo_move_to(cr, 1, 8);
        cairo_line_to(cr, 1, -14);
        cairo_line_to(cr, 10, -10);
        inkLine(cr, 3.5, pal::pink);
        cairo_restore(cr);
    });
}

Surface timeWindow(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = hex(0x3b3f73);
        style.bodyBottom = hex(0x2a2d58);
        style.border = pal::yellow;
        style.borderWidth = 4;
        style.radius = 16;
        style.shadow = 0.35;
        // This panel turns off the highlight, unlike the other panels in these pictures, which
        // leave that setting alone.
        style.highlight = false;
        drawPanel(cr, 3, 3, w - 6, h - 8, style);
        cairo_save(cr);
        cairo_translate(cr, w - 30, h / 2.0);
        circlePath(cr, 0, 0, 20);
        fillStroke(cr, pal::red, pal::ink, 2.5);
        drawTextFit(cr, "×2", 0, 0, 32, buttonText(17, hex(0x8a1a1a)));
        cairo_restore(cr);
    });
}

Surface collectionWindow(bool collected, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = collected ? hex(0xfff8e8) : hex(0xd8d4cc);
        style.bodyBottom = collected ? hex(0xffe8c0) : hex(0xbeb8ae);
        style.border = collected ? pal::orange : hex(0x8a8478);
        style.borderWidth = 4;
        style.radius = 16;
        style.shadow = 0.3;
        drawPanel(cr, 3, 3, w - 6, h - 8, style);
        if (collected) {
            ellipsePath(cr, w / 2.0 + 4, h - 16, w * 0.34, 7);
            setColor(cr, hex(0xf0c890), 0.8);
            cairo_fill(cr);
        } else {
            // A faint cat silhouette behind the number.
            cairo_save(cr);
            cairo_translate(cr, w / 2.0, h * 0.42);
            // The face is drawn into a group first and then painted once at 0.35. Fading each part
            // separately would let the overlapping parts show through one another.
            cairo_push_group(cr);
            drawCatFace(cr, w * 0.7, hex(0xc8c2b8));
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.35);
            cairo_restore(cr);
        }
    });
}

Surface rarityTag(const std::string& name, int w, int h) {
    struct Look {
        const char* text;
        Rgb colour;
        bool plus;
    };
    // Names are matched exactly, and any name that is not one of the first four ends up with the
    // limited-time look. The two "1" variants share text and colour with their base and differ by
    // the plus flag.
    const Look look = name == "rea_n"    ? Look{"ノーマル", hex(0x6aa8e0), false}
                      : name == "rea_n1" ? Look{"ノーマル", hex(0x6aa8e0), true}
                      : name == "rea_r"  ? Look{"レア", hex(0xe8604a), false}
                      : name == "rea_r1" ? Look{"レア", hex(0xe8604a), true}
                                         : Look{"期間限定", hex(0xb86ae0), false};
    return paint(w, h, [&](cairo_t* cr) {
        roundedRect(cr, 4, 6, w - 8, h - 12, (h - 12) / 2.0);
        linearV(cr, 6, h - 6, lighter(look.colour, 0.3), look.colour);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        std::string text = look.text;
        if (look.plus) text += "＋";
        drawTextFit(cr, text, w / 2.0, h / 2.0, w - 24, buttonText(22, darker(look.colour, 0.5)));
        // The sparkle marks the plus variants and "rea_s". The name is compared here, so another
        // name that fell through to the limited-time look would not get it.
        if (look.plus || name == "rea_s") {
            twinklePath(cr, w - 14, 12, 8);
            setColor(cr, pal::yellow);
            cairo_fill(cr);
        }
    });
}

Surface jewel(int stage, int w, int h) {
    static const Rgb colours[] = {hex(0x5ad0f0), hex(0x6ae07a), hex(0xffb84a), hex(0xff5a8a)};
    return paint(w, h, [&](cairo_t* cr) {
        // Stages count from 1, hence the subtraction: stage 1 takes the first colour, stage 4 the
        // last, and stage 5 would start again. A stage below 1 could give a negative index and
        // must not be passed.
        const Rgb c = colours[(stage - 1) % 4];
        const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
        polygonPath(cr, cx, cy, r, 6, -90);
        // The bright spot is moved by (0.3 r, 0.4 r), a distance of 0.5 r, so the farthest corner
        // is at most 1.5 r away and the gradient of 1.6 r covers the stone.
        radial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.6, lighter(c, 0.6), c);
        cairo_fill_preserve(cr);
        inkLine(cr, 2.5);
        // A second hexagon of half the size, at the same angle, gives the flat top facet.
        polygonPath(cr, cx, cy, r * 0.5, 6, -90);
        setColor(cr, pal::white, 0.35);
        cairo_fill(cr);
        twinklePath(cr, cx - r * 0.35, cy - r * 0.35, r * 0.3);
        setColor(cr, pal::white, 0.95);
        cairo_fill(cr);
    });
}

Surface facilityPanel(int facility, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        // Body, border, name band and text outlines derive from this one colour, so a facility's
        // panel matches its button in the top row.
        const Rgb c = facilityColour(facility);
        PanelStyle style;
        style.body = lighter(c, 0.55);
        style.bodyBottom = lighter(c, 0.25);
        style.border = darker(c, 0.35);
        style.borderWidth = 5;
        style.radius = 24;
        style.shadow = 0.35;
        drawPanel(cr, 8, 8, w - 16, h - 18, style);
        // Name band.
        roundedRect(cr, 22, 20, 300, 44, 22);
        fillStroke(cr, darker(c, 0.1), pal::ink, 3);
        drawTextFit(cr, facilityName(facility), 172, 42, 270, buttonText(26, darker(c, 0.55)));
        // The output caption above where the game writes the value.
        TextStyle cap = buttonText(18, darker(c, 0.55));
        // The caption is aligned left so that both wordings start at x 80, whatever their length.
        cap.align = Align::Left;
        // Facility 0 is the stroking of the cat and yields per stroke, so its caption says so. The
        // others show the output per second.
        drawText(cr, facility == 0 ? "1回のナデナデで" : "毎秒の発電量", 80, 74, cap);
        roundedRect(cr, 70, 100, 330, 40, 12);
        setColor(cr, pal::black, 0.35);
        cairo_fill(cr);
        boltPath(cr, 52, 120, 36);
        fillStroke(cr, pal::yellow, pal::ink, 2.5);
        // "Lv" beside the level digits (the game puts them at the right).
        TextStyle lv = buttonText(22, darker(c, 0.55));
        drawText(cr, "Lv", 420, 26, lv);
        // The facility itself, big, on the right.
        cairo_save(cr);
        // The disc of radius 52 covers x 448 to 552 and rows 80 to 184, clear of the value plate,
        // which ends at x 400.
        cairo_translate(cr, 500, 132);
        circlePath(cr, 0, 0, 52);
        setColor(cr, pal::white, 0.55);
        cairo_fill(cr);
        drawFacilityGlyph(cr, facility, 100);
        cairo_restore(cr);
    });
}

Surface sparkParticle(int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        circlePath(cr, w / 2.0, h / 2.0, w / 2.0);
        // The glow fades to nothing at the rim, and the crisp white star is painted over it so
        // that the particle keeps a sharp core.
        radial(cr, w / 2.0, h / 2.0, w / 2.0, pal::white, pal::yellow, 1.0, 0.0);
        cairo_fill(cr);
        twinklePath(cr, w / 2.0, h / 2.0, w / 2.0 - 1, 0.15);
        setColor(cr, pal::white);
        cairo_fill(cr);
    });
}

// The sub-screen covers: the opaque top part of a sub-screen that scrolled
// lists slide under. The game draws them at (W/2, 810) and (W/2, 880); the
// picture is `h` tall and opaque from its top down to `edge` (in picture
// rows), with a soft lip below.
Surface subCover(const Surface& background, int w, int h, double centreY, double edge) {
    return paint(w, h, [&](cairo_t* cr) {
        // Screen y grows upwards here while picture rows grow downwards, so the picture's top row
        // is half its height above the centre.
        const double top = centreY + h / 2.0;  // screen y of the picture's top row
        // The rectangle sticks out by 20 at the top, left and right, so its rounded corners fall
        // almost wholly outside the picture and the cover reaches the sides. Its lower end is
        // exactly at edge, since -20 + (edge + 20) = edge.
        roundedRect(cr, -20, -20, w + 40, edge + 20, 24);
        cairo_save(cr);
        cairo_clip(cr);
        // The background's own picture, a little brighter, so the cover matches it.
        cairo_set_source_surface(cr, background.get(), 0, -(960 - top));
        cairo_paint(cr);
        setColor(cr, pal::white, 0.35);
        cairo_paint(cr);
        // The clip has to end here, because the shadow strips below lie under edge and would be
        // cut off.
        cairo_restore(cr);
        cairo_move_to(cr, 0, edge - 2);
        cairo_line_to(cr, w, edge - 2);
        inkLine(cr, 4, hex(0xc88a52));
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, 0, edge + i * 3, w, 3);
            // Three strips of 3 rows with opacities 0.18, 0.13 and 0.08 make a stepped shadow over
            // the list that slides underneath.
            setColor(cr, pal::black, 0.18 - i * 0.05);
            cairo_fill(cr);
        }
    });
}

}  // namespace

// Exposed for the backgrounds (which own the covers' pictures).
Surface drawSubCover(const Surface& background, int w, int h, double centreY, double edge) {
    // subCover is in the unnamed namespace and cannot be called from other source files, so this
    // function passes the call on.
    return subCover(background, w, h, centreY, edge);
}

// Ties each file name to a function that draws it at a requested width and height. Most entries
// pass the sizes through orDefault, which makes the fallback numbers the normal picture sizes. In
// the button names "on" is the resting look and "off" the pressed one.
void registerUi(Registry& r) {
    r.picture("btn_top_on0.png",
              [](int w, int h) { return topButton(-1, false, orDefault(w, 128), orDefault(h, 90)); });
    r.picture("btn_top_off0.png",
              [](int w, int h) { return topButton(-1, true, orDefault(w, 128), orDefault(h, 90)); });
    // File numbers are one above the facility index, because number 0 is the general button:
    // btn_top_on1 shows facility 0 and btn_top_on10 facility 9. The loop index is captured by
    // value, so each entry keeps its own number.
    for (int i = 1; i <= 10; ++i) {
        r.picture("btn_top_on" + std::to_string(i) + ".png",
                  [i](int w, int h) { return topButton(i - 1, false, orDefault(w, 128), orDefault(h, 90)); });
        r.picture("btn_top_off" + std::to_string(i) + ".png",
                  [i](int w, int h) { return topButton(i - 1, true, orDefault(w, 128), orDefault(h, 90)); });
    }
    for (int i = 0; i < 4; ++i) {
        r.picture("btn_mid_on" + std::to_string(i) + ".png",
                  [i](int w, int h) { return midButton(i, false, orDefault(w, 140), orDefault(h, 90)); });
        r.picture("btn_mid_off" + std::to_string(i) + ".png",
                  [i](int w, int h) { return midButton(i, true, orDefault(w, 140), orDefault(h, 90)); });
    }
    // 160 wide (not 230): the game puts it at W/2 + 238, so a wider button would leave the screen.
    r.picture("btn_koukan_on.png", [](int, int h) { return koukanButton(160, orDefault(h, 80)); });
    // One pass per state builds both names of a pair from the same code, so the resting and
    // pressed pictures have equal default sizes and do not jump when swapped.
    for (const bool pressed : {false, true}) {
        const std::string state = pressed ? "off" : "on";
        r.picture("btn_gacha_" + state + ".png", [pressed](int w, int h) {
            return gachaButton(pressed, orDefault(w, 200), orDefault(h, 140));
        });
        r.picture("btn_start_" + state + ".png", [pressed](int w, int h) {
            return startButton(pressed, orDefault(w, 300), orDefault(h, 110));
        });
        r.picture("btn_zukan_" + state + ".png", [pressed](int w, int h) {
            return zukanButton(pressed, orDefault(w, 300), orDefault(h, 110));
        });
        r.picture("btn_option_" + state + ".png", [pressed](int w, int h) {
            return plainButton(hex(0xff9f43), pressed, orDefault(w, 256), orDefault(h, 90));
        });
        r.picture("btn_asobi_" + state + ".png", [pressed](int w, int h) {
            return plainButton(hex(0x6ab8e8), pressed, orDefault(w, 270), orDefault(h, 64));
        });
        r.picture("btn_sinka_" + state + ".png", [pressed](int w, int h) {
            return sinkaButton(pressed, orDefault(w, 200), orDefault(h, 120));
        });
        // The order must match the tables in drawKindButton, since k is both the place in this
        // list and the kind that gets drawn.
        const char* kinds[] = {"gacha_futu_", "gacha_premium_", "gacha_kikan_"};
        for (int k = 0; k < 3; ++k)
            r.picture(kinds[k] + state + ".png", [k, pressed](int w, int h) {
                return drawKindButton(k, pressed, orDefault(w, 560), orDefault(h, 150));
            });
    }
    r.picture("backbutton1.png",
              [](int w, int h) { return backButton(false, orDefault(w, 100), orDefault(h, 100)); });
    r.picture("backbutton2.png",
              [](int w, int h) { return backButton(true, orDefault(w, 100), orDefault(h, 100)); });
    r.picture("fblogo80.png",
              [](int w, int h) { return shareButton(true, orDefault(w, 80), orDefault(h, 80)); });
    r.picture("twlogo80.png",
              [](int w, int h) { return shareButton(false, orDefault(w, 80), orDefault(h, 80)); });
    r.picture("douga_icon.png", [](int w, int h) { return videoIcon(orDefault(w, 90), orDefault(h, 90)); });

    r.picture("neko_window.png",
              [](int w, int h) { return catWindow(orDefault(w, 640), orDefault(h, 168)); });
    r.picture("bg_ita.png", [](int w, int h) { return titleBoard(orDefault(w, 640), orDefault(h, 60)); });
    // The sizes go in unchanged because socketPicture applies its own minimum to them.
    r.picture("socket1.png", [](int w, int h) { return socketPicture(w, h); });
    r.picture("atari_red.png", [](int w, int h) { return hitArea(orDefault(w, 300), orDefault(h, 300)); });
    r.picture("blackboard.png",
              [](int w, int h) { return blackboard(orDefault(w, 600), orDefault(h, 120)); });
    r.picture("ball.png",
              [](int w, int h) { return badge("", pal::red, orDefault(w, 44), orDefault(h, 44)); });
    r.picture("ball_2.png",
              [](int w, int h) { return badge("!", pal::red, orDefault(w, 44), orDefault(h, 44)); });
    r.picture("ball_3.png", [](int w, int h) { return collectionBadge(orDefault(w, 88), orDefault(h, 88)); });
    r.picture("blue_circle.png", [](int w, int h) { return blueTrail(orDefault(w, 40), orDefault(h, 40)); });
    r.picture("hiyo.png", [](int w, int h) { return chickPicture(orDefault(w, 100), orDefault(h, 100)); });
    r.picture("hiyo2.png", [](int w, int h) { return chickSpark(orDefault(w, 40), orDefault(h, 40)); });
    // The list frame and the limited-cats frame sit at (W/2, 863); their
    // panels cover the info area between the blackboard and the title board.
    r.picture("topframe.png", [](int w, int h) {
        w = orDefault(w, 640);
        h = orDefault(h, 546);
        const double top = 1136 - (863 + h / 2.0);  // picture row of screen y 1136
        return infoFrame(w, h, hex(0x4a3a6a), hex(0xf2c23a), "", top + 186, 170);
    });
    r.picture("gentei_frame.png", [](int w, int h) {
        w = orDefault(w, 640);
        h = orDefault(h, 546);
        const double top = 1136 - (863 + h / 2.0);
        return infoFrame(w, h, pal::paper, hex(0xff7a9a), "", top + 184, 190);
    });
    r.picture("popup.png", [](int w, int h) { return popupBoard(orDefault(w, 600), orDefault(h, 460)); });
    r.picture("status_window.png",
              [](int w, int h) { return statusWindow(orDefault(w, 600), orDefault(h, 180)); });
    r.picture("syabon.png", [](int w, int h) { return bubble(orDefault(w, 96), orDefault(h, 96)); });
    r.picture("star12.png", [](int w, int h) { return starPicture(orDefault(w, 40), orDefault(h, 40), 5); });
    r.picture("star_option.png",
              [](int w, int h) { return starPicture(orDefault(w, 16), orDefault(h, 16), 5); });
    r.picture("fuki_1.png", [](int w, int h) { return speechBubble(orDefault(w, 580), orDefault(h, 110)); });
    r.picture("tuto_1.png",
              [](int w, int h) { return tutorialPointer(true, orDefault(w, 120), orDefault(h, 120)); });
    r.picture("tuto_2.png",
              [](int w, int h) { return tutorialPointer(false, orDefault(w, 120), orDefault(h, 120)); });
    r.picture("black_bg.png", [](int w, int h) { return blackCover(orDefault(w, 640), orDefault(h, 960)); });
    r.picture("option_frame.png",
              [](int w, int h) { return optionFrame(orDefault(w, 620), orDefault(h, 600)); });
    r.picture("webobi.png", [](int w, int h) { return ribbon(orDefault(w, 544), orDefault(h, 40)); });
    // The file named after progress gets the empty track and slider.png the filled one.
    r.picture("silder_progress.png",
              [](int w, int h) { return sliderTrack(false, orDefault(w, 300), orDefault(h, 24)); });
    r.picture("slider.png",
              [](int w, int h) { return sliderTrack(true, orDefault(w, 300), orDefault(h, 24)); });
    r.picture("onpu.png", [](int w, int h) { return notePicture(orDefault(w, 48), orDefault(h, 48)); });
    r.picture("douga_window.png",
              [](int w, int h) { return timeWindow(orDefault(w, 150), orDefault(h, 70)); });
    r.picture("no_window.png",
              [](int w, int h) { return collectionWindow(false, orDefault(w, 120), orDefault(h, 145)); });
    r.picture("get_window.png",
              [](int w, int h) { return collectionWindow(true, orDefault(w, 120), orDefault(h, 145)); });
    for (const char* tag : {"rea_n", "rea_n1", "rea_r", "rea_r1", "rea_s"}) {
        // The name is copied into a string that the lambda then owns. It serves both as the file
        // name and as the key by which rarityTag picks the look.
        const std::string t = tag;
        r.picture(t + ".png",
                  [t](int w, int h) { return rarityTag(t, orDefault(w, 120), orDefault(h, 60)); });
    }
    for (int k = 1; k <= 4; ++k)
        r.picture("jewel_s" + std::to_string(k) + ".png",
                  [k](int w, int h) { return jewel(k, orDefault(w, 40), orDefault(h, 40)); });
    // Here the file number equals the facility index, unlike the top buttons: shisetsu0 belongs
    // with btn_top_on1.
    for (int i = 0; i < 10; ++i)
        r.picture("shisetsu/shisetsu" + std::to_string(i) + ".png",
                  [i](int w, int h) { return facilityPanel(i, orDefault(w, 600), orDefault(h, 200)); });
    r.picture("par/thunder2.png",
              [](int w, int h) { return sparkParticle(orDefault(w, 32), orDefault(h, 32)); });
}

}  // namespace bake::art
