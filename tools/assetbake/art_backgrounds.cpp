// The seven backgrounds of the main screen, their sub-screen covers and
// option thumbnails, and the backdrop of a capsule draw.
//
// The main screen keeps its busy parts (buttons, blackboard) at the top and
// the bottom, so every background leaves a calm, lighter stage around the cat
// (screen y 380..660, picture rows 300..580).
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "art_internal.h"

namespace bake::art {
namespace {

// Paints portrait pictures with cairo at a fixed 640 by 960, one function per scene, and registers
// them together with the covers and thumbnails cut from them. Each registered lambda asks
// background() for a name; that picks the scene through painterFor, draws it on first use and
// keeps it for the rest of the run. Painters work from back to front, so the order of their steps
// decides what hides what. Positions come from loop arithmetic or constant seeds, not from the
// clock.
constexpr double kPi = std::numbers::pi;
constexpr int kW = 640, kH = 960;

double rad(double d) {
    return d * kPi / 180.0;
}

// Strokes whatever path is current and uses it up, so callers that also want a fill must call
// cairo_fill_preserve first. Colour, width, caps and joins stay set afterwards.
void inkLine(cairo_t* cr, double lw, Rgb c, double alpha = 1) {
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void cloud(cairo_t* cr, double x, double y, double s, Rgb c, double alpha) {
    const double puffs[][3] = {
        {-0.9, 0.2, 0.5}, {-0.35, -0.15, 0.65}, {0.35, -0.05, 0.55}, {0.9, 0.25, 0.45}, {0, 0.3, 0.55}};
    // All five puffs join one path and are filled once; filling them one by one would show denser
    // patches where they overlap whenever alpha is below 1.
    for (const auto& p : puffs) circlePath(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

// A soft spotlight on the stage where the cat sits.
void stageGlow(cairo_t* cr, Rgb c, double alpha) {
    cairo_save(cr);
    // Row 440 is the middle of the calm rows 300 to 580. The scale squashes the radius of 300 to
    // 240 vertically, so the glow covers rows 200 to 680.
    cairo_translate(cr, kW / 2.0, 440);
    cairo_scale(cr, 1.0, 0.8);
    circlePath(cr, 0, 0, 300);
    radial(cr, 0, 0, 300, c, c, alpha, 0.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rug(cairo_t* cr, Rgb a, Rgb b) {
    // The shadow is the same ellipse as the rug, 8 pixels lower, so only its bottom rim shows.
    ellipsePath(cr, kW / 2.0, 600, 250, 58);
    setColor(cr, pal::black, 0.12);
    cairo_fill(cr);
    ellipsePath(cr, kW / 2.0, 592, 250, 58);
    setColor(cr, a);
    cairo_fill(cr);
    ellipsePath(cr, kW / 2.0, 592, 214, 44);
    setColor(cr, b);
    cairo_set_line_width(cr, 8);
    const double dashes[] = {14, 10};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_stroke(cr);
    // The dash pattern belongs to the cairo state and inkLine doesn't reset it, so without this
    // later outlines would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The cats' room: warm wallpaper, a wooden floor and a round rug.
void roomBackground(cairo_t* cr) {
    // The wall ends at 640 and the floor starts at 650; the skirting board, drawn over rows 630 to
    // 650, covers the join.
    cairo_rectangle(cr, 0, 0, kW, 640);
    linearV(cr, 0, 640, hex(0xffe9c7), hex(0xffd6a0));
    cairo_fill(cr);
    // Wallpaper: soft stripes with paw prints.
    for (int i = 0; i < 12; ++i) {
        cairo_rectangle(cr, i * 60, 0, 26, 640);
        setColor(cr, pal::white, 0.22);
        cairo_fill(cr);
    }
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 6; ++col) {
            cairo_save(cr);
            // Odd rows move right by 55, half the column spacing, so the prints don't line up in
            // columns.
            cairo_translate(cr, 60 + col * 110 + (row % 2) * 55, 60 + row * 90);
            // The tilt stays between -20 and 19 degrees without a random generator: row 2, column
            // 3 gives 53 % 40 - 20 = -7.
            cairo_rotate(cr, rad((row * 7 + col * 13) % 40 - 20));
            drawPawPrint(cr, 26, hex(0xf5c28a));
            cairo_restore(cr);
        }
    // A window on the wall with the sky, high up behind the buttons.
    roundedRect(cr, 380, 40, 200, 150, 14);
    linearV(cr, 40, 190, hex(0x8fd0ff), hex(0xd8f0ff));
    cairo_fill_preserve(cr);
    inkLine(cr, 10, hex(0xb87a44));
    // The cloud comes before the crossbars, so they pass in front of it and it looks to be
    // outside.
    cloud(cr, 450, 110, 40, pal::white, 0.9);
    cairo_move_to(cr, 480, 40);
    cairo_line_to(cr, 480, 190);
    cairo_move_to(cr, 380, 115);
    cairo_line_to(cr, 580, 115);
    inkLine(cr, 6, hex(0xb87a44));
    // A shelf with a plant and a lamp on the left.
    roundedRect(cr, 40, 200, 180, 14, 4);
    setColor(cr, hex(0xb87a44));
    cairo_fill(cr);
    roundedRect(cr, 70, 160, 40, 40, 8);
    fillStroke(cr, hex(0xe07a5a), pal::ink, 3);
    for (int i = -1; i <= 1; ++i) {
        // Subtracting a negative moves the outer leaves down: the middle one is centred at 140,
        // the two beside it at 148.
        ellipsePath(cr, 90 + i * 16, 140 - std::abs(i) * -8, 12, 22);
        fillStroke(cr, pal::green, pal::ink, 2.5);
    }
    circlePath(cr, 170, 170, 26);
    fillStroke(cr, pal::lemon, pal::ink, 3);
    boltPath(cr, 170, 170, 28);
    setColor(cr, pal::orange);
    cairo_fill(cr);
    // Skirting board and floor.
    cairo_rectangle(cr, 0, 630, kW, 20);
    setColor(cr, hex(0xc88a52));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 650, kW, 310);
    linearV(cr, 650, 960, hex(0xdca06a), hex(0xb8784a));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 0, 690 + i * 40);
        cairo_line_to(cr, kW, 690 + i * 40);
        inkLine(cr, 2, hex(0x9a6038), 0.6);
        for (int k = 0; k < 4; ++k) {
            // Multiplying by 137 and 173 staggers the board joints from row to row, the same way
            // in each bake; row 1, joint 3 gives 656 % 640 = 16.
            const double x = ((i * 137 + k * 173) % kW);
            cairo_move_to(cr, x, 650 + i * 40);
            cairo_line_to(cr, x, 690 + i * 40);
            inkLine(cr, 2, hex(0x9a6038), 0.5);
        }
    }
    rug(cr, hex(0xff9a8a), hex(0xfff0e0));
    // The glow goes on last so that it lightens the wall, floor and rug together.
    stageGlow(cr, pal::white, 0.35);
}

// Milky blue and white: a cool drink with ice and polka dots.
void drinkBackground(cairo_t* cr) {
    linearV(cr, 0, kH, hex(0x9fd8ff), hex(0xe6f6ff));
    cairo_paint(cr);
    for (int row = 0; row < 14; ++row)
        for (int col = 0; col < 8; ++col) {
            // Radii cycle through 16, 19 and 22, and odd rows shift by 42, half the spacing.
            circlePath(cr, 40 + col * 84 + (row % 2) * 42, 30 + row * 72, 16 + (row + col) % 3 * 3);
            setColor(cr, pal::white, 0.55);
            cairo_fill(cr);
        }
    // Waves of milk at the bottom.
    cairo_move_to(cr, 0, 720);
    // Each wave is 80 wide, rising and then dipping around row 720. Nine of them end at x 720,
    // beyond the right edge, so the slanted line back to the corner stays out of the picture.
    for (int i = 0; i <= 8; ++i) cairo_curve_to(cr, i * 80 + 20, 690, i * 80 + 60, 750, i * 80 + 80, 720);
    cairo_line_to(cr, kW, kH);
    cairo_line_to(cr, 0, kH);
    cairo_close_path(cr);
    setColor(cr, pal::white, 0.9);
    cairo_fill(cr);
    // A tall glass with ice on each side.
    for (int s = 0; s < 2; ++s) {
        const double x = s ? 560 : 80;
        cairo_move_to(cr, x - 40, 520);
        cairo_line_to(cr, x - 32, 700);
        cairo_line_to(cr, x + 32, 700);
        cairo_line_to(cr, x + 40, 520);
        cairo_close_path(cr);
        setColor(cr, pal::white, 0.45);
        cairo_fill_preserve(cr);
        inkLine(cr, 4, hex(0x5a9ad8));
        // The milk's top edge is at 580. The ice cubes, centred at 570 and 576, are drawn after it
        // and so seem to float, half out of the milk.
        cairo_rectangle(cr, x - 36, 580, 72, 118);
        setColor(cr, hex(0xf4fbff), 0.95);
        cairo_fill(cr);
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, x - 10 + k * 20, 570 + k * 6);
            cairo_rotate(cr, rad(15 - k * 30));
            roundedRect(cr, -14, -14, 28, 28, 6);
            setColor(cr, hex(0xd8f0ff), 0.9);
            cairo_fill_preserve(cr);
            inkLine(cr, 2.5, hex(0x7ab8e8));
            cairo_restore(cr);
        }
        cairo_move_to(cr, x + 14, 700);
        cairo_line_to(cr, x + 34, 460);
        inkLine(cr, 8, hex(0xff7a9a));
    }
    stageGlow(cr, pal::white, 0.4);
}

// Up in the sky: soft sunrise colours and a floor of clouds.
void skyBackground(cairo_t* cr) {
    // Built by hand because this sky has three colour stops, where the linearV calls here pass two
    // colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kH);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.78, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.88, 0.92, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.86, 0.9);
    cairo_set_source(cr, p);
    // cairo_set_source holds its own reference, so ours can be dropped before painting.
    cairo_pattern_destroy(p);
    cairo_paint(cr);
    for (int i = 0; i < 14; ++i) {
        // Angles run from -174 to -18 degrees. The negative factor on the sine turns the fan
        // downwards: i = 7 gives -90 degrees, a ray from row -40 straight down to about row 1160.
        const double a = rad(-90 + (i - 7) * 12);
        cairo_move_to(cr, kW / 2.0, -40);
        cairo_line_to(cr, kW / 2.0 + std::cos(a - 0.05) * 1200, -40 + std::sin(a - 0.05) * -1200);
        cairo_line_to(cr, kW / 2.0 + std::cos(a + 0.05) * 1200, -40 + std::sin(a + 0.05) * -1200);
        cairo_close_path(cr);
        setColor(cr, pal::white, 0.12);
        cairo_fill(cr);
    }
    cloud(cr, 100, 150, 70, pal::white, 0.8);
    cloud(cr, 520, 240, 60, pal::white, 0.75);
    cloud(cr, 560, 90, 40, pal::white, 0.7);
    // The white bank comes first and the pinkish one, lower down, overlaps it to give depth.
    for (int i = 0; i < 7; ++i) cloud(cr, i * 110, 760 + (i % 2) * 24, 110, pal::white, 0.95);
    for (int i = 0; i < 6; ++i) cloud(cr, 40 + i * 120, 890, 120, hex(0xfff0f6), 1.0);
    for (int i = 0; i < 10; ++i) {
        // The remainders scatter the sparkles over x 40 to 639 and y 60 to 559; i = 4 lands at
        // (228, 512).
        twinklePath(cr, 40 + (i * 197) % 600, 60 + (i * 113) % 500, 8 + i % 3 * 3);
        setColor(cr, pal::white, 0.9);
        cairo_fill(cr);
    }
    stageGlow(cr, hex(0xfff6d0), 0.45);
}

// A Japanese floral pattern in pinks.
void floralBackground(cairo_t* cr) {
    linearV(cr, 0, kH, hex(0xffd8e4), hex(0xffeef2));
    cairo_paint(cr);
    // Interlocking waves (seigaiha) behind the flowers.
    for (int row = 0; row < 18; ++row)
        for (int col = 0; col < 9; ++col) {
            // Every other row moves by half a column, so each fan sits between two of the row
            // above.
            const double x = col * 80 + (row % 2) * 40, y = row * 56 + 40;
            for (int k = 3; k >= 1; --k) {
                // Y points down, so the arc from pi to two pi is the upper half. inkLine clears
                // the path after each arc; otherwise cairo would join one arc to the next with a
                // straight line.
                cairo_arc(cr, x, y, k * 13, kPi, 2 * kPi);
                inkLine(cr, 2.5, hex(0xf6b8c8), 0.7);
            }
        }
    Rng rng(11);
    for (int i = 0; i < 26; ++i) {
        // Each flower takes its x, y and radius from the generator in that order, so an extra draw
        // in this loop would move all the flowers after it.
        const double x = rng.range(0, kW), y = rng.range(0, kH), r = rng.range(14, 30);
        for (int k = 0; k < 5; ++k) {
            const double a = rad(-90 + k * 72);
            // Save and restore undo the transform but keep the path, so the five petals build up
            // and are filled together below. The extra quarter turn points each petal's long axis
            // away from the centre.
            cairo_save(cr);
            cairo_translate(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55);
            cairo_rotate(cr, a + kPi / 2);
            ellipsePath(cr, 0, 0, r * 0.42, r * 0.55);
            cairo_restore(cr);
        }
        // Flowers 0, 3, 6 and so on are pink, the others white.
        setColor(cr, i % 3 ? hex(0xffffff) : hex(0xff8fb1), 0.9);
        cairo_fill(cr);
        circlePath(cr, x, y, r * 0.18);
        setColor(cr, hex(0xf7c84a));
        cairo_fill(cr);
    }
    stageGlow(cr, pal::white, 0.5);
}

// Midnight: a navy sky, the moon, stars and a sleeping town.
void nightBackground(cairo_t* cr) {
    linearV(cr, 0, kH, hex(0x1f2456), hex(0x5a4a8a));
    cairo_paint(cr);
    Rng rng(7);
    for (int i = 0; i < 70; ++i) {
        const double x = rng.range(0, kW), y = rng.range(0, 700), r = rng.range(1.5, 4);
        circlePath(cr, x, y, r);
        setColor(cr, pal::white, rng.range(0.5, 1.0));
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {
        twinklePath(cr, rng.range(20, 620), rng.range(20, 600), rng.range(6, 11));
        setColor(cr, pal::lemon);
        cairo_fill(cr);
    }
    circlePath(cr, 500, 150, 70);
    radial(cr, 500, 150, 130, hex(0xfff6c0), hex(0xfff6c0), 0.5, 0.0);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 500, 150, 62, 0, 2 * kPi);
    // Without a new sub-path, cairo would draw a line from the end of the first circle to the
    // start of this one.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 528, 130, 54, 2 * kPi, 0);
    setColor(cr, hex(0xfff0a0));
    cairo_fill(cr);
    // The town.
    for (int i = 0; i < 10; ++i) {
        // Roofs lie between rows 540 and 660: house 1 has 37 % 5 = 2, so its top is 700 - 60 - 40
        // = 600. House 9 ends at x 644, just past the right edge.
        const double x = i * 66 - 10, w = 60 + (i % 3) * 8, top = 700 - (i * 37 % 5) * 30 - 40;
        cairo_rectangle(cr, x, top, w, kH - top);
        setColor(cr, hex(0x161a3a));
        cairo_fill(cr);
        // Houses 1, 4 and 7 get two pointed ears on the roof, in the wall's colour so that they
        // read as one silhouette.
        if (i % 3 == 1) {
            cairo_move_to(cr, x + 10, top);
            cairo_line_to(cr, x + 18, top - 22);
            cairo_line_to(cr, x + 26, top);
            cairo_move_to(cr, x + w - 26, top);
            cairo_line_to(cr, x + w - 18, top - 22);
            cairo_line_to(cr, x + w - 10, top);
            setColor(cr, hex(0x161a3a));
            cairo_fill(cr);
        }
        for (int wy = 0; wy < 5; ++wy)
            for (int wx = 0; wx < 3; ++wx)
                if ((i + wx * 3 + wy * 5) % 4 != 0) {
                    // A window stays dark when the sum divides by four. In house 0 the top left
                    // one gives 0 and is dark, while its neighbour gives 3 and is lit.
                    cairo_rectangle(cr, x + 8 + wx * 18, top + 16 + wy * 28, 10, 14);
                    setColor(cr, hex(0xffd65a), 0.85);
                    cairo_fill(cr);
                }
    }
    stageGlow(cr, hex(0x8a8ad8), 0.4);
}

// The southern island: sea, sand and palms.
void islandBackground(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kW, 520);
    linearV(cr, 0, 520, hex(0x4fb8f0), hex(0xb8ecff));
    cairo_fill(cr);
    circlePath(cr, 130, 140, 60);
    radial(cr, 130, 140, 120, pal::lemon, pal::yellow, 1.0, 0.0);
    cairo_fill(cr);
    circlePath(cr, 130, 140, 46);
    setColor(cr, hex(0xfff07a));
    cairo_fill(cr);
    cloud(cr, 470, 120, 50, pal::white, 0.9);
    // The sea overlaps the sky by 20 rows, and its lower edge at 680 disappears under the sand, so
    // no gap can show between the bands.
    cairo_rectangle(cr, 0, 500, kW, 180);
    linearV(cr, 500, 680, hex(0x2ea8d8), hex(0x7ad8e8));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 20 + i * 110, 560 + (i % 2) * 40);
        cairo_curve_to(cr, 40 + i * 110, 550 + (i % 2) * 40, 60 + i * 110, 570 + (i % 2) * 40, 80 + i * 110,
                       560 + (i % 2) * 40);
        inkLine(cr, 3, pal::white, 0.7);
    }
    cairo_move_to(cr, 0, 660);
    cairo_curve_to(cr, 200, 630, 440, 690, kW, 650);
    cairo_line_to(cr, kW, kH);
    cairo_line_to(cr, 0, kH);
    cairo_close_path(cr);
    linearV(cr, 640, kH, hex(0xfff0c0), hex(0xf0d090));
    cairo_fill(cr);
    for (int s = 0; s < 2; ++s) {
        // The lean turns each palm towards the middle: the left crown ends at x 100, the right one
        // at 530.
        const double x = s ? 590 : 40, lean = s ? -1 : 1;
        cairo_move_to(cr, x, 900);
        cairo_curve_to(cr, x + lean * 10, 700, x + lean * 30, 500, x + lean * 60, 330);
        inkLine(cr, 22, hex(0x9a6a3a));
        for (int k = 0; k < 6; ++k) {
            // Fronds fan out every 36 degrees from -170 to 10, mostly upwards because y points
            // down. The 30 added to the end point makes the tips droop: k = 2 ends near row 251,
            // not 221.
            const double a = rad(-170 + k * 36);
            cairo_move_to(cr, x + lean * 60, 330);
            cairo_curve_to(cr, x + lean * 60 + std::cos(a) * 60, 330 + std::sin(a) * 60 - 20,
                           x + lean * 60 + std::cos(a) * 110, 330 + std::sin(a) * 80,
                           x + lean * 60 + std::cos(a) * 140, 330 + std::sin(a) * 110 + 30);
            inkLine(cr, 14, hex(0x3a9a4a));
        }
    }
    for (int i = 0; i < 3; ++i) {
        starPath(cr, 200 + i * 120, 860 + (i % 2) * 30, 16, 7, 5);
        setColor(cr, hex(0xff9a6a));
        cairo_fill(cr);
    }
    stageGlow(cr, pal::white, 0.3);
}

// Every facility at once, around a burst of electric yellow.
void allStarsBackground(cairo_t* cr) {
    // The farthest corner is about 611 pixels from the centre, so the gradient radius of 700
    // covers the picture, and rays 900 long end outside it.
    radial(cr, kW / 2.0, 440, 700, hex(0xfff6b0), hex(0xffb84a));
    cairo_paint(cr);
    for (int i = 0; i < 24; ++i) {
        const double a = rad(i * 15);
        cairo_move_to(cr, kW / 2.0, 440);
        cairo_line_to(cr, kW / 2.0 + std::cos(a - 0.06) * 900, 440 + std::sin(a - 0.06) * 900);
        cairo_line_to(cr, kW / 2.0 + std::cos(a + 0.06) * 900, 440 + std::sin(a + 0.06) * 900);
        cairo_close_path(cr);
        setColor(cr, pal::white, i % 2 ? 0.25 : 0.1);
        cairo_fill(cr);
    }
    // The spots keep to the edges, top and bottom, leaving the middle free for the cat. There must
    // be ten, since the loop index also selects the facility glyph.
    const double spots[10][2] = {{90, 90},   {250, 60}, {420, 80},  {560, 150}, {80, 300},
                                 {560, 330}, {90, 720}, {260, 820}, {420, 800}, {560, 700}};
    for (int i = 0; i < 10; ++i) {
        cairo_save(cr);
        // Moving the origin lets the disc and glyph be drawn around zero; the restore below keeps
        // these moves from adding up.
        cairo_translate(cr, spots[i][0], spots[i][1]);
        circlePath(cr, 0, 0, 58);
        setColor(cr, pal::white, 0.65);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        drawFacilityGlyph(cr, i, 92);
        cairo_restore(cr);
    }
    stageGlow(cr, pal::white, 0.5);
}

// The draw's backdrop: a colourful burst (the game tints it dark, then bright).
void drawBackdrop(cairo_t* cr) {
    radial(cr, kW / 2.0, 480, 700, hex(0xfff3c4), hex(0xff9ac0));
    cairo_paint(cr);
    const Rgb rays[] = {hex(0xffe27a), hex(0xffc2d8), hex(0xc8e8ff), hex(0xd8f5c8)};
    // 32 rays of 11.25 degrees close the circle. Because 32 is a multiple of the four colours, the
    // last ray doesn't match the first.
    for (int i = 0; i < 32; ++i) {
        const double a = rad(i * 11.25);
        cairo_move_to(cr, kW / 2.0, 480);
        cairo_line_to(cr, kW / 2.0 + std::cos(a - 0.07) * 900, 480 + std::sin(a - 0.07) * 900);
        cairo_line_to(cr, kW / 2.0 + std::cos(a + 0.07) * 900, 480 + std::sin(a + 0.07) * 900);
        cairo_close_path(cr);
        setColor(cr, rays[i % 4], 0.7);
        cairo_fill(cr);
    }
    Rng rng(3);
    for (int i = 0; i < 30; ++i) {
        twinklePath(cr, rng.range(0, kW), rng.range(0, kH), rng.range(6, 16));
        setColor(cr, pal::white, 0.9);
        cairo_fill(cr);
    }
    // The white core comes after the sparkles, so it fades those near the centre.
    circlePath(cr, kW / 2.0, 480, 260);
    radial(cr, kW / 2.0, 480, 260, pal::white, pal::white, 0.8, 0.0);
    cairo_fill(cr);
}

using Painter = void (*)(cairo_t*);

// Unknown names raise no error but get the draw's backdrop. The entry for bg02 relies on this, and
// a mistyped name would end up there too.
Painter painterFor(const std::string& name) {
    if (name == "bg03") return roomBackground;
    if (name == "bg09") return drinkBackground;
    if (name == "bg15") return skyBackground;
    if (name == "bg11") return floralBackground;
    if (name == "bg10") return nightBackground;
    if (name == "bg14") return islandBackground;
    if (name == "bg13") return allStarsBackground;
    return drawBackdrop;
}

// Each background is drawn once and shared by its cover and thumbnail.
const Surface& background(const std::string& name) {
    // This lock covers only the map lookup. Entries are never removed, so the returned reference
    // stays valid until the program's statics are destroyed.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Surface>> cache;
    std::shared_ptr<Surface> slot;
    {
        const std::lock_guard lock(mutex);
        auto& entry = cache[name];
        if (!entry) entry = std::make_shared<Surface>();
        slot = entry;
    }
    static std::mutex drawMutex;
    // Checking and drawing under one lock means two threads asking for the same name can't both
    // draw it. It also makes drawings of different names take turns. A painter must not call
    // background() itself, as this mutex can't be locked twice by one thread.
    const std::lock_guard lock(drawMutex);
    if (!*slot) *slot = paint(kW, kH, painterFor(name));
    return *slot;
}

Surface thumbnail(const std::string& name, int w, int h) {
    const Surface& bg = background(name);
    return paint(w, h, [&](cairo_t* cr) {
        // An inset of 2 and a border 4 wide bring the border's outer edge exactly to the picture's
        // edge.
        roundedRect(cr, 2, 2, w - 4, h - 4, 10);
        cairo_save(cr);
        // Preserving the path keeps the rounded rectangle for the border. It survives the restore
        // below, which removes the clip and the scale, so the border is neither cut in half nor
        // shrunk.
        cairo_clip_preserve(cr);
        // The stage area of the background, where its character shows best.
        const double crop = 420;
        cairo_scale(cr, w / crop, h / crop);
        // Offsets are in background pixels because the scale is already set: the crop takes
        // columns 110 to 530 and rows 220 to 640. At 70 by 70 that is a reduction of six to one.
        cairo_set_source_surface(cr, bg.get(), -(kW - crop) / 2.0, -220);
        // The filter belongs to the source pattern, so it must be set after the source, which
        // creates a new pattern.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
}

}  // namespace

void registerBackgrounds(Registry& r) {
    for (const char* n : {"bg03", "bg09", "bg15", "bg11", "bg10", "bg14", "bg13"}) {
        // The lambdas capture this string by value, so they don't depend on the loop variable when
        // they run later.
        const std::string name = n;
        // A clone is handed out so that the cached picture remains available for the covers and
        // thumbnail.
        r.picture("bg/" + name + ".png", [name](int, int) { return background(name).clone(); });
        // The covers are cut to what the game's placement needs: the list frame
        // the cover carries at (320, 203) lands at screen y 863 only with a
        // 300-high cover at 810, and the book's first row (up to y 775) must
        // stay clear under the cover at 880.
        r.picture("bg/" + name + "_cover.png", [name](int w, int) {
            // A width of zero or less means the full 640; the requested height is ignored, since
            // the placement fixes it.
            return drawSubCover(background(name), w > 0 ? w : kW, 300, 810, 290);
        });
        r.picture("bg/" + name + "_cover2.png", [name](int w, int) {
            return drawSubCover(background(name), w > 0 ? w : kW, 210, 880, 200);
        });
        r.picture("bg/mini" + name + ".png",
                  [name](int w, int h) { return thumbnail(name, w > 0 ? w : 70, h > 0 ? h : 70); });
    }
    // Only the full picture is registered for this one, without covers or a thumbnail.
    r.picture("bg/bg02.png", [](int, int) { return background("bg02").clone(); });
}

}  // namespace bake::art
