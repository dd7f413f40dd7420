// The gear of the themed cats: hats, face pieces, collars, clothes, things
// worn on the back and things held. Flat shapes with the cocoa outline of
// the rest of the cat; every drawer works in the space named in art_cat.h.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "art_cat.h"

namespace bake::art::cat {
namespace {

// Cairo takes its angles in radians, so arcs written as half or full turns use this constant
// directly (kPi to 2 * kPi is a half turn), while angles easier to think of in degrees go through
// rad().
constexpr double kPi = std::numbers::pi;
// Gear uses the same default line width as kLine so that it matches the rest of the cat. Small
// parts pass a fraction of it or a fixed thinner width, since a full-width outline would swallow a
// shape only a few units across.
constexpr double kLw = kLine;

// Angles here follow cairo's downward y axis: 0 points right, 90 points down and -90 points
// straight up, and growing angles turn clockwise on screen. So rad(-90) is -pi/2, and a ring of
// items that starts at -90 has its first item at the top.
double rad(double degrees) {
    return degrees * kPi / 180.0;
}

// Fill + outline of the current path.
void ink(cairo_t* cr, Rgb fill, double lw = kLw, double alpha = 1) {
    // The drawers start their next shape straight after this call without cairo_new_path, so they
    // depend on fillStroke leaving no path behind. If a path stayed, each later shape would be
    // painted together with the earlier ones.
    fillStroke(cr, fill, pal::ink, lw, alpha);
}

// Strokes the current path and uses it up, because cairo_stroke clears the path. That makes it the
// natural last step after cairo_fill_preserve. The colour, width, round caps and round joins stay
// set on the context afterwards, so code that strokes by itself should set the values it cares
// about.
void inkLine(cairo_t* cr, double lw = kLw, Rgb colour = pal::ink) {
    setColor(cr, colour);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The stroke takes whatever is in the current path, not just this segment. Call it with an empty
// path, or the pending shape gets stroked with this width and colour as well.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, double lw = kLw, Rgb colour = pal::ink) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    inkLine(cr, lw, colour);
}

// The outline is four fifths of the normal width, as this is mostly used for small round details
// such as pompoms, beads and buttons. With very small radii the line still takes up a good part of
// the disc.
void ball(cairo_t* cr, double x, double y, double r, Rgb fill) {
    circlePath(cr, x, y, r);
    ink(cr, fill, kLw * 0.8);
}

// A soft highlight blob (the gloss of the flat look).
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.45) {
    // Paints translucent white without an outline, so it has to come after the shape it lies on.
    // The alpha sets the strength: about 0.25 on dark cloth, up to 0.9 on bubbles.
    ellipsePath(cr, x, y, rx, ry);
    setColor(cr, pal::white, alpha);
    cairo_fill(cr);
}

// Round bumps merged into one cloud-like shape with a single outline.
void blob(cairo_t* cr, const std::vector<std::array<double, 3>>& circles, Rgb fill, double lw = kLw) {
    // The circles all go into one path before anything is painted. This relies on circlePath
    // starting its own sub-path; otherwise straight lines would join one circle to the next.
    for (const auto& c : circles) circlePath(cr, c[0], c[1], c[2]);
    setColor(cr, pal::ink);
    // The order matters: the stroke comes first and the fill then hides every line that runs
    // inside the union. Half of a stroke lies inside its edge and is covered too, so the width is
    // doubled to leave lw visible. With lw 2.5 the stroke is 5 wide and 2.5 of it remains outside.
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

// A cone from a base centred on (x, y) of width w, tip h above, leaning by `lean` px.
void cone(cairo_t* cr, double x, double y, double w, double h, double lean, Rgb fill) {
    // Both sides bend inwards and meet at the tip, with the control points 6 units either side of
    // it, so the point stays narrow whatever the width. For x 22, y -86, w 82, h 118 and lean 14,
    // the base runs from -19 to 63 and the tip is at (36, -204).
    cairo_move_to(cr, x - w / 2, y);
    cairo_curve_to(cr, x - w / 3, y - h * 0.5, x + lean - 6, y - h * 0.85, x + lean, y - h);
    cairo_curve_to(cr, x + lean + 6, y - h * 0.85, x + w / 3, y - h * 0.5, x + w / 2, y);
    cairo_close_path(cr);
    ink(cr, fill);
}

// The upper half of an ellipse, closed along its base.
void dome(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A unit half circle is stretched into the half ellipse. The scale is undone before the caller
    // strokes, so the outline keeps an even width; the path itself survives cairo_restore. Both
    // radii must be non-zero, because cairo rejects a scale of zero and puts the context into an
    // error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    // From pi to 2 pi the arc passes through the top, as y grows downwards. The highest point is
    // therefore cy - ry: a dome at -78 with ry 52 peaks at -130. Only the path is made here, and
    // the caller inks it.
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void flower(cairo_t* cr, double x, double y, double r, Rgb petals, Rgb centre, int count = 5) {
    for (int i = 0; i < count; ++i) {
        // Petals are spread evenly starting from the top. Each has radius 0.5 r and sits 0.55 r
        // from the centre, so the flower reaches 1.05 r, slightly beyond the radius asked for.
        // With five petals neighbouring centres are about 0.65 r apart, so the petals overlap and
        // leave no gaps.
        const double a = rad(-90 + i * 360.0 / count);
        ellipsePath(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.5, r * 0.5);
    }
    ink(cr, petals, kLw * 0.6);
    // The centre goes on last to cover the place where the petals run together.
    ball(cr, x, y, r * 0.3, centre);
}

void bow(cairo_t* cr, double x, double y, double s, Rgb fill, Rgb knot) {
    // Both loops form one closed path that leaves from (x, y), returns to it, and leaves again on
    // the other side. The sides are mirror images and end s units from the centre, so s is half
    // the bow's width. The knot is drawn afterwards to hide the pinch in the middle.
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - s * 0.6, y - s * 0.7, x - s * 1.1, y - s * 0.4, x - s, y + s * 0.1);
    cairo_curve_to(cr, x - s * 0.9, y + s * 0.6, x - s * 0.4, y + s * 0.5, x, y);
    cairo_curve_to(cr, x + s * 0.4, y + s * 0.5, x + s * 0.9, y + s * 0.6, x + s, y + s * 0.1);
    cairo_curve_to(cr, x + s * 1.1, y - s * 0.4, x + s * 0.6, y - s * 0.7, x, y);
    cairo_close_path(cr);
    ink(cr, fill);
    ellipsePath(cr, x, y, s * 0.22, s * 0.26);
    ink(cr, knot, kLw * 0.8);
}

void text(cairo_t* cr, const char* utf8, double cx, double cy, double size, Rgb colour) {
    TextStyle style;
    style.size = size;
    style.colour = colour;
    style.proportional = false;
    double w = 0, h = 0;
    // The height has to be measured first because it depends on the font and size. drawText is
    // given the top of the text, so half the height is taken off cy to centre it vertically; cx is
    // passed on as it is. A glyph block 24 high centred on -50 starts at -62.
    measureText(cr, utf8, style, w, h);
    drawText(cr, utf8, cx, cy - h / 2, style);
}

// A brimmed cap: crown colour a, brim / band colour b.
void cap(cairo_t* cr, Rgb crown, Rgb brim, bool peakForward) {
    dome(cr, 0, -78, 92, 52);
    ink(cr, crown);
    shine(cr, -30, -110, 22, 9, 0.3);
    // The forward peak is lopsided: the lower edge runs from x -70 to 70, goes on to the tip at
    // 118, and the upper edge returns over the front of the dome. It is inked after the crown so
    // that it covers the crown's base line.
    if (peakForward) {
        cairo_move_to(cr, -70, -80);
        cairo_curve_to(cr, -40, -62, 40, -62, 70, -80);
        cairo_curve_to(cr, 60, -68, 110, -60, 118, -70);
        cairo_curve_to(cr, 100, -88, 60, -92, -70, -80);
        cairo_close_path(cr);
        ink(cr, brim);
    } else {
        roundedRect(cr, -96, -86, 192, 16, 8);
        ink(cr, brim);
    }
}

void helmetDome(cairo_t* cr, Rgb fill, double ry = 62) {
    // The helmets share a base at y -70 and a half width of 104, and vary in height through ry.
    // The top is at -70 - ry, so ry 80 peaks at -150. Ornaments placed on a helmet use fixed
    // coordinates and must be moved by hand if its ry changes.
    dome(cr, 0, -70, 104, ry);
    ink(cr, fill);
    // The highlight is tied to ry, so it stays about three fifths of the way up the dome on both
    // low and high helmets.
    shine(cr, -38, -70 - ry * 0.62, 26, 10, 0.4);
}

void wingShape(cairo_t* cr, double dir, double scale) {
    // One wing reaching out from the shoulder (0, 0); dir = -1 left, 1 right.
    cairo_move_to(cr, 0, 0);
    // Multiplying each x by dir mirrors the wing without a negative scale. The path starts at the
    // origin, so the caller must first translate to the shoulder, and must ink the path afterwards
    // because nothing is painted here. At scale 1 the wing reaches 150 units out.
    cairo_curve_to(cr, dir * 60 * scale, -70 * scale, dir * 130 * scale, -90 * scale, dir * 150 * scale,
                   -40 * scale);
    cairo_curve_to(cr, dir * 130 * scale, -30 * scale, dir * 140 * scale, 0, dir * 115 * scale, 10 * scale);
    cairo_curve_to(cr, dir * 110 * scale, 30 * scale, dir * 70 * scale, 40 * scale, dir * 50 * scale,
                   30 * scale);
    cairo_curve_to(cr, dir * 30 * scale, 40 * scale, dir * 10 * scale, 20 * scale, 0, 0);
    cairo_close_path(cr);
}

}  // namespace

bool hatCoversEars(Hat hat) {
    // The list is kept by hand and is not worked out from the shapes in drawHat. The default
    // catches everything else, so a new hat reports false until it is added here, and no compiler
    // warning about a missing case will appear.
    switch (hat) {
        case Hat::Hood:
        case Hat::NinjaHood:
        case Hat::Babushka:
        case Hat::Hoodie:
        case Hat::DarumaHood:
        case Hat::Nemes:
        case Hat::Pumpkin:
        case Hat::HardHat:
        case Hat::FireHelmet:
        case Hat::KnightHelmet:
        case Hat::HeroHelmet:
        case Hat::Kabuto:
        case Hat::DateHelmet:
        case Hat::Bandana:
        case Hat::Knit:
        case Hat::TrainHat:
        case Hat::Bearskin:
            return true;
        default:
            return false;
    }
}

void drawCrown(cairo_t* cr, double cx, double cy, double w, Rgb gem) {
    // The height follows from the width, so callers choose only one size, and (cx, cy) is the
    // middle of the box. At w 120 the crown is 74.4 high, so with cy -112 its base lies at about
    // -74.8.
    const double h = w * 0.62;
    cairo_move_to(cr, cx - w / 2, cy + h / 2);
    // The outer points stop at 0.2 h above the middle, the valleys lie 0.05 h below it, and only
    // the centre point uses the full half height. That makes the middle spike the tallest.
    cairo_line_to(cr, cx - w / 2, cy - h * 0.2);
    cairo_line_to(cr, cx - w * 0.25, cy + h * 0.05);
    cairo_line_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w * 0.25, cy + h * 0.05);
    cairo_line_to(cr, cx + w / 2, cy - h * 0.2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_close_path(cr);
    // The gradient runs over exactly the crown's own height, so it looks the same at any size. The
    // fill keeps the path because the outline below strokes the same one.
    linearV(cr, cy - h / 2, cy + h / 2, hex(0xfff1a0), hex(0xf2b520));
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    // The outline scales with the crown but is held at 2 or more so that small crowns stay
    // readable. At w 120 it is 7.2, at w 34 it is 2.04, and below about 33 the lower limit takes
    // over.
    cairo_set_line_width(cr, std::max(2.0, w * 0.06));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Of the three stones only the middle one takes the gem colour; the outer two are white. They
    // sit 0.27 w apart, so at w 120 they are at -32.4, 0 and 32.4 with a radius of 9.6.
    for (int i = -1; i <= 1; ++i) {
        circlePath(cr, cx + i * w * 0.27, cy + h * 0.22, w * 0.08);
        setColor(cr, i == 0 ? gem : pal::white);
        cairo_fill(cr);
    }
    circlePath(cr, cx, cy - h / 2, w * 0.07);
    setColor(cr, pal::white);
    cairo_fill(cr);
}

// ------------------------------------------------------------------ behind the head

void drawHatBack(cairo_t* cr, const Traits& t) {
    const Rgb a = t.hat.a, b = t.hat.b;
    // Some hats need a part that the head covers, and it has to be painted before the head. The
    // same hat is then finished by drawHat on top. Hats without such a part fall to the default. A
    // change to one of these shapes usually needs a matching change in drawHat, as the two halves
    // share edges.
    switch (t.hat.kind) {
        case Hat::Hood:
        case Hat::Babushka:
        case Hat::Hoodie:
        case Hat::DarumaHood:
        case Hat::NinjaHood:
            // This lining shows around the face, through the opening that drawHat cuts in the
            // hood. It spans 146 to each side and is a shade darker than the hood, so the inside
            // looks deeper than the outside.
            ellipsePath(cr, 0, 4, 146, 120);
            ink(cr, darker(a, 0.12));
            break;
        case Hat::LongHair:
            // The mass of hair hangs down to y 190 behind the head and shoulders. The fringe over
            // the forehead is a separate shape in drawHat.
            cairo_move_to(cr, -120, -40);
            cairo_curve_to(cr, -150, 60, -150, 150, -120, 190);
            cairo_line_to(cr, 120, 190);
            cairo_curve_to(cr, 150, 150, 150, 60, 120, -40);
            cairo_curve_to(cr, 80, -120, -80, -120, -120, -40);
            cairo_close_path(cr);
            ink(cr, a);
            break;
        case Hat::Veil:
            cairo_move_to(cr, -90, -80);
            cairo_curve_to(cr, -170, 0, -170, 150, -130, 200);
            cairo_line_to(cr, 130, 200);
            cairo_curve_to(cr, 170, 150, 170, 0, 90, -80);
            cairo_close_path(cr);
            // The cloth is translucent, and a thin pale edge replaces the dark outline, which
            // would look too heavy on it. The path is kept by the fill so that inkLine can trace
            // the same edge.
            setColor(cr, a, 0.7);
            cairo_fill_preserve(cr);
            inkLine(cr, 2.5, hex(0xc8d0e0));
            break;
        case Hat::SaturnRing:
            // The complete ring is drawn here and the head then hides its far side; drawHat paints
            // the near side again over the face. Both use the same centre and radii, which must
            // stay equal for the two to line up. The thin ink stroke runs along the middle of the
            // wide band.
            ellipsePath(cr, 0, -20, 170, 36);
            setColor(cr, a);
            cairo_set_line_width(cr, 16);
            cairo_stroke_preserve(cr);
            setColor(cr, pal::ink);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        case Hat::Nemes:
            // Two straight sides widen from 110 at the top to 150 at the bottom and stay visible
            // on both sides of the head. The striped front is added by drawHat.
            cairo_move_to(cr, -110, -40);
            cairo_line_to(cr, -150, 120);
            cairo_line_to(cr, 150, 120);
            cairo_line_to(cr, 110, -40);
            cairo_close_path(cr);
            ink(cr, a);
            break;
        case Hat::Mizura:
            for (int s = -1; s <= 1; s += 2) {
                // The side loops are taller here than the discs drawHat puts over them: 34 against
                // 22 in half height, at the same centres. Their lower and upper ends therefore
                // still show.
                ellipsePath(cr, s * 128, 30, 22, 34);
                ink(cr, a);
            }
            break;
        case Hat::FireHelmet:
            // The neck flap hangs behind the head.
            cairo_move_to(cr, -128, -60);
            cairo_curve_to(cr, -150, 20, -130, 60, -116, 76);
            cairo_line_to(cr, 116, 76);
            cairo_curve_to(cr, 130, 60, 150, 20, 128, -60);
            cairo_close_path(cr);
            ink(cr, hex(0xe8c070));
            break;
        default:
            break;
    }
    // The mane counts as back gear but has to frame the head, so it is drawn here and drawBack
    // skips it. It stands after the switch and so works together with any hat; it also covers the
    // hat's rear part where the two overlap.
    if (t.back.kind == Back::Mane) {
        const int tufts = 14;
        cairo_new_sub_path(cr);
        // Tips and valleys alternate: even steps use radius 168 and odd steps 140. Fourteen tufts
        // give 28 steps of about 12.9 degrees, and step 28 lands on the starting point again. The
        // height is squeezed by 0.86 and moved down by 6 to suit the wide head.
        for (int i = 0; i <= tufts * 2; ++i) {
            const double ang = 2 * kPi * i / (tufts * 2);
            const double r = (i % 2 == 0) ? 168 : 140;
            const double x = std::cos(ang) * r, y = std::sin(ang) * r * 0.86 + 6;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        ink(cr, t.back.a);
        // The inner tint stays within the valleys: it is 138 by 116, while the valleys lie at 140
        // sideways and about 120 up and down. The spikes thus keep their own colour.
        ellipsePath(cr, 0, 6, 138, 116);
        setColor(cr, t.back.b, 0.6);
        cairo_fill(cr);
    }
    (void)b;
}

// ------------------------------------------------------------------ over the head

void drawHat(cairo_t* cr, const Traits& t) {
    const Rgb a = t.hat.a, b = t.hat.b;
    // Within a case the order of the calls is the stacking order, later parts covering earlier
    // ones; bands and trims come late because they hide the raw lower edge of the crown. There is
    // no default, so a compiler that checks enum switches can point out a hat without a drawing.
    switch (t.hat.kind) {
        case Hat::None:
            break;
        case Hat::Party:
            // The tip comes out at (36, -204), which is why the pompom below is centred on x 36.
            // Changing the base, height or lean means moving the pompom and the dots too.
            cone(cr, 22, -86, 82, 118, 14, a);
            // The dots climb along the leaning cone and shrink with it: (4, -110) with radius 7,
            // then (24, -136) with 6, then (32, -162) with 5. The middle one gets an extra 6 to
            // the right so that they do not stand in a straight line.
            for (int i = 0; i < 3; ++i) ball(cr, 4 + i * 14 + (i == 1 ? 6 : 0), -110 - i * 26, 7 - i, b);
            ball(cr, 36, -206, 13, b);
            break;
        case Hat::Santa:
            // The cap flops over to the right, so its outline comes back underneath itself from
            // the fold near (100, -120). The pompom is placed on that fold, and the fur trim
            // covers the lower edge at -84.
            cairo_move_to(cr, -84, -84);
            cairo_curve_to(cr, -70, -170, 20, -200, 110, -150);
            cairo_curve_to(cr, 120, -140, 118, -120, 100, -120);
            cairo_curve_to(cr, 60, -150, 40, -130, 84, -84);
            cairo_close_path(cr);
            ink(cr, a);
            shine(cr, -30, -140, 24, 10, 0.3);
            roundedRect(cr, -100, -100, 200, 30, 15);
            ink(cr, b);
            ball(cr, 112, -128, 20, b);
            break;
        case Hat::Witch:
            // The brim is a full ellipse and goes first, so the pointed crown hides its rear half.
            // The band then covers the crown just above the brim, and the buckle lies on top of
            // the band.
            ellipsePath(cr, 0, -84, 150, 26);
            ink(cr, a);
            cairo_move_to(cr, -62, -90);
            cairo_curve_to(cr, -40, -160, -10, -220, 60, -240);
            cairo_curve_to(cr, 30, -200, 40, -150, 62, -90);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -62, -112, 124, 22, 6);
            ink(cr, b);
            roundedRect(cr, -12, -114, 24, 26, 4);
            ink(cr, hex(0xf2c23a), 3);
            break;
        case Hat::GradCap:
            dome(cr, 0, -80, 74, 30);
            ink(cr, a);
            // The board is a diamond centred on (0, -118), 120 to each side and 32 up and down.
            // The button sits on that centre and the cord starts there.
            cairo_move_to(cr, -120, -118);
            cairo_line_to(cr, 0, -150);
            cairo_line_to(cr, 120, -118);
            cairo_line_to(cr, 0, -86);
            cairo_close_path(cr);
            ink(cr, a);
            ball(cr, 0, -118, 8, b);
            cairo_move_to(cr, 0, -118);
            // The cord ends at (100, -70). The tassel is 16 wide from x 92, so it is centred on
            // that end, and it begins 4 units higher to hide it.
            cairo_curve_to(cr, 60, -118, 100, -110, 100, -70);
            inkLine(cr, 5, b);
            roundedRect(cr, 92, -74, 16, 30, 5);
            ink(cr, b, 2.5);
            break;
        case Hat::TopHat:
            // Brim first, then the crown down to y -84, which covers the back half of the brim,
            // then the band. Drawn the other way round, the brim would cut across the crown.
            ellipsePath(cr, 0, -86, 104, 20);
            ink(cr, a);
            roundedRect(cr, -66, -200, 132, 116, 12);
            ink(cr, a);
            roundedRect(cr, -66, -118, 132, 22, 4);
            ink(cr, b);
            shine(cr, -38, -170, 10, 24, 0.25);
            break;
        case Hat::Bearskin:
            cairo_move_to(cr, -110, -40);
            cairo_curve_to(cr, -130, -180, -60, -260, 0, -262);
            cairo_curve_to(cr, 60, -260, 130, -180, 110, -40);
            cairo_curve_to(cr, 60, -70, -60, -70, -110, -40);
            cairo_close_path(cr);
            ink(cr, a);
            // Six slightly slanted strokes suggest fur. Their tops alternate between -200 and -180
            // so that they do not form a line, and the colour is only a lighter shade of the hat.
            for (int i = 0; i < 6; ++i)
                line(cr, -70 + i * 28, -200 + (i % 2) * 20, -64 + i * 28, -120, 2.5, lighter(a, 0.2));
            // The strap hangs from both sides of the hat. The control points at y 10 pull the
            // curve down, but its lowest point is a quarter of -46 plus three quarters of 10, so
            // -4.
            cairo_move_to(cr, -98, -46);
            cairo_curve_to(cr, -60, 10, 60, 10, 98, -46);
            inkLine(cr, 6, b);
            break;
        case Hat::Leprechaun:
            ellipsePath(cr, 0, -86, 108, 22);
            ink(cr, a);
            cairo_move_to(cr, -64, -90);
            cairo_line_to(cr, -54, -196);
            cairo_line_to(cr, 54, -196);
            cairo_line_to(cr, 64, -90);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -62, -122, 124, 22, 4);
            ink(cr, hex(0x2a2426));
            roundedRect(cr, -16, -126, 32, 30, 4);
            ink(cr, b, 3);
            // The three leaves stand 120 degrees apart with the first one pointing up, each 10
            // from the centre with radius 9. They are collected in one path and inked once after
            // the loop.
            for (int i = 0; i < 3; ++i) {
                const double ang = rad(-90 + i * 120);
                circlePath(cr, 40 + std::cos(ang) * 10, -150 + std::sin(ang) * 10, 9);
            }
            ink(cr, hex(0x6fd06a), 2.5);
            break;
        case Hat::Cap:
            cap(cr, a, b, true);
            circlePath(cr, 0, -104, 14);
            ink(cr, b, 2.5);
            break;
        case Hat::PoliceCap:
        case Hat::PostCap:
        case Hat::SchoolCap: {
            // The three caps share one silhouette and differ in band and badge. The peak is inked
            // after the band because it overlaps the band's lower edge.
            cairo_move_to(cr, -96, -90);
            cairo_curve_to(cr, -110, -150, 110, -150, 96, -90);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -92, -100, 184, 18, 5);
            ink(cr, t.hat.kind == Hat::PoliceCap ? hex(0x2a2426) : darker(a, 0.25));
            cairo_move_to(cr, -80, -84);
            cairo_curve_to(cr, -40, -60, 40, -60, 80, -84);
            cairo_close_path(cr);
            ink(cr, hex(0x2a2426));
            // The badge is what tells the caps apart: the post cap has a plate with its mark, the
            // police cap a star with five points and the school cap one with six. The mark is
            // centred on -121, the middle of a plate that runs from -136 to -106.
            if (t.hat.kind == Hat::PostCap) {
                roundedRect(cr, -16, -136, 32, 30, 6);
                ink(cr, b, 2.5);
                text(cr, "〒", 0, -121, 24, pal::white);
            } else {
                starPath(cr, 0, -120, 16, 7, t.hat.kind == Hat::PoliceCap ? 5 : 6);
                ink(cr, b, 2.5);
            }
            break;
        }
        case Hat::KinderHat:
            ellipsePath(cr, 0, -84, 116, 22);
            ink(cr, a);
            dome(cr, 0, -84, 78, 56);
            ink(cr, a);
            shine(cr, -26, -118, 20, 8);
            // The elastic runs from both sides of the brim and meets under the chin at (0, 98).
            // The two halves are stroked separately and share that end point.
            for (int sd = -1; sd <= 1; sd += 2) {
                cairo_move_to(cr, sd * 100, -80);
                cairo_curve_to(cr, sd * 128, 0, sd * 100, 80, 0, 98);
                inkLine(cr, 4, b);
            }
            break;
        case Hat::Beret:
            cairo_save(cr);
            // The beret is drawn around its own centre, so a single rotation tilts the disc, the
            // highlight and the stalk together. Negative degrees turn anticlockwise on screen.
            // Without the restore everything drawn later would be tilted too.
            cairo_translate(cr, 18, -92);
            cairo_rotate(cr, rad(-10));
            ellipsePath(cr, 0, 0, 98, 32);
            ink(cr, a);
            shine(cr, -36, -10, 26, 8, 0.25);
            roundedRect(cr, -6, -44, 12, 16, 4);
            ink(cr, a, 3);
            cairo_restore(cr);
            break;
        case Hat::Crown:
            drawCrown(cr, 0, -112, 120, b);
            break;
        case Hat::Tiara:
            cairo_move_to(cr, -70, -88);
            cairo_curve_to(cr, -40, -130, 40, -130, 70, -88);
            inkLine(cr, 9, a);
            // The middle star is larger and raised to y -130. The others sit at -112 and, one step
            // further out, at -108, so the row falls away to both sides like the band beneath.
            for (int i = -2; i <= 2; ++i) {
                starPath(cr, i * 30, -116 - (i == 0 ? 14 : 0) + std::abs(i) * 4, i == 0 ? 16 : 9,
                         i == 0 ? 7 : 4, 5);
                ink(cr, a, 2.5);
            }
            ball(cr, 0, -128, 6, b);
            for (int s = -1; s <= 1; s += 2) line(cr, s * 70, -88, s * 76, -50, 3, a);
            break;
        case Hat::Horns:
        case Hat::DevilHorns: {
            // Both kinds start from the same base between x 40 and 72. The devil's horns are
            // shorter and lean outwards to a tip at (78, -140), while the plain ones rise to (58,
            // -172) and get a ridge line. Each side is the mirror image through s.
            const bool devil = t.hat.kind == Hat::DevilHorns;
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 40, -84);
                if (devil)
                    cairo_curve_to(cr, s * 44, -120, s * 70, -136, s * 78, -140);
                else
                    cairo_curve_to(cr, s * 36, -130, s * 50, -160, s * 58, -172);
                cairo_curve_to(cr, s * (devil ? 70 : 66), devil ? -116 : -150, s * 72, -104, s * 72, -80);
                cairo_close_path(cr);
                ink(cr, a);
                if (!devil) line(cr, s * 46, -110, s * 66, -106, 3, b);
            }
            break;
        }
        case Hat::Halo:
            ellipsePath(cr, 0, -140, 72, 18);
            // A wide stroke and a narrower, slightly translucent one follow the same ellipse,
            // which gives a glowing rim without a dark outline. The first stroke must keep the
            // path or the second would have nothing to draw.
            setColor(cr, a);
            cairo_set_line_width(cr, 12);
            cairo_stroke_preserve(cr);
            setColor(cr, b, 0.8);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Hat::Bow:
            bow(cr, 62, -86, 46, a, b);
            break;
        case Hat::AliceBand:
            cairo_move_to(cr, -104, -40);
            cairo_curve_to(cr, -90, -120, 90, -120, 104, -40);
            inkLine(cr, 12, a);
            bow(cr, 70, -88, 32, a, b);
            break;
        case Hat::Flower:
            flower(cr, 78, -72, 34, a, b);
            // The leaf is left open. Cairo fills an open path as if it were closed but does not
            // stroke the missing edge, so no outline is drawn between (60, -100) and (40, -90).
            cairo_move_to(cr, 40, -90);
            cairo_curve_to(cr, 30, -110, 50, -118, 60, -100);
            ink(cr, hex(0x6fbf5a), 3);
            break;
        case Hat::FlowerCrown:
            // The angles run from 200 to about 340 degrees, which is the upper arc from left to
            // right, centred almost exactly on the top. The flowers follow an ellipse of 96 by 70
            // around (0, -30), so the middle one is near (0, -100).
            for (int i = 0; i < 7; ++i) {
                const double ang = rad(200 + i * 23.3);
                flower(cr, std::cos(ang) * 96, std::sin(ang) * 70 - 30, 18, i % 2 ? a : b, pal::white);
            }
            break;
        case Hat::Hachimaki:
            cairo_move_to(cr, -122, -30);
            cairo_curve_to(cr, -60, -64, 60, -64, 122, -30);
            cairo_line_to(cr, 120, -8);
            cairo_curve_to(cr, 60, -40, -60, -40, -120, -8);
            cairo_close_path(cr);
            ink(cr, a);
            // The front patch is left out when b is close to white, judged by red and green alone:
            // both have to be at least 0.9. Blue is not looked at, so a pale yellow accent also
            // counts as white here.
            if (b.r < 0.9 || b.g < 0.9) {
                roundedRect(cr, -20, -56, 40, 20, 5);
                ink(cr, b, 2.5);
            }
            // Both tails start from the knot at (118, -22). The second cairo_move_to starts a new
            // sub-path, so one stroke draws the two without joining their ends.
            cairo_move_to(cr, 118, -22);
            cairo_curve_to(cr, 150, -40, 160, -10, 150, 10);
            cairo_move_to(cr, 118, -22);
            cairo_curve_to(cr, 160, -20, 170, 10, 140, 30);
            inkLine(cr, 8, a);
            break;
        case Hat::HardHat:
            // The brim spans 240, wider than the 208 of the dome, and covers its base. The ridge
            // and then the lettering come on top, so the text remains readable across both.
            helmetDome(cr, a, 66);
            roundedRect(cr, -120, -80, 240, 18, 9);
            ink(cr, a);
            roundedRect(cr, -12, -134, 24, 56, 8);
            ink(cr, darker(a, 0.1), 3);
            text(cr, "安全", 0, -100, 22, b);
            break;
        case Hat::FireHelmet:
            helmetDome(cr, a, 70);
            roundedRect(cr, -116, -78, 232, 14, 7);
            ink(cr, a);
            starPath(cr, 0, -110, 18, 8, 6);
            ink(cr, b, 2.5);
            break;
        case Hat::KnightHelmet:
            helmetDome(cr, a, 80);
            roundedRect(cr, -104, -78, 208, 16, 6);
            ink(cr, darker(a, 0.15));
            // The plume springs from (0, -150), the very top of a dome with ry 80. A different
            // helmet height would leave it floating or sunk in.
            cairo_move_to(cr, 0, -150);
            cairo_curve_to(cr, 30, -190, 70, -190, 86, -170);
            cairo_curve_to(cr, 60, -168, 30, -150, 0, -150);
            ink(cr, b);
            break;
        case Hat::HeroHelmet:
            helmetDome(cr, a, 64);
            roundedRect(cr, -106, -80, 212, 16, 7);
            ink(cr, darker(a, 0.15));
            polygonPath(cr, 0, -110, 14, 4, 0);
            ink(cr, b, 3);
            // The side wings are fixed white and mirrored through s. Their roots lie at 96 to 100
            // from the middle, just inside the helmet's 104, so they look attached to it.
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 96, -100);
                cairo_curve_to(cr, s * 120, -150, s * 150, -150, s * 160, -140);
                cairo_curve_to(cr, s * 140, -120, s * 120, -100, s * 100, -86);
                cairo_close_path(cr);
                ink(cr, pal::white);
            }
            break;
        case Hat::Knit:
            dome(cr, 0, -60, 114, 80);
            ink(cr, a);
            roundedRect(cr, -118, -72, 236, 30, 14);
            ink(cr, b);
            // Seven diamonds stand 28 apart, the outermost reaching about 92. At y -100 the dome
            // is still 114 * sqrt(1 - 0.25), or about 98.7, wide on each side, so the row fits. A
            // wider pattern would need a lower row or a larger dome.
            for (int i = -3; i <= 3; ++i) {
                polygonPath(cr, i * 28, -100, 8, 4, 0);
                setColor(cr, b);
                cairo_fill(cr);
            }
            ball(cr, 0, -146, 20, b);
            break;
        case Hat::Nightcap:
            cairo_move_to(cr, -96, -70);
            cairo_curve_to(cr, -80, -170, 80, -190, 150, -90);
            cairo_curve_to(cr, 150, -80, 140, -70, 130, -80);
            cairo_curve_to(cr, 90, -130, 60, -110, 96, -70);
            cairo_close_path(cr);
            ink(cr, a);
            // The stars alternate between y -120 and -136. They are filled without an outline, as
            // at radius 7 a dark line would leave little of the accent colour.
            for (int i = 0; i < 4; ++i) {
                starPath(cr, -50 + i * 34, -120 - (i % 2) * 16, 7, 3, 5);
                setColor(cr, b);
                cairo_fill(cr);
            }
            roundedRect(cr, -104, -88, 208, 24, 12);
            ink(cr, pal::white);
            ball(cr, 140, -74, 16, b);
            break;
        case Hat::Chef:
            // The puffs come first because the band has to hide their lower ends. The lowest
            // circle reaches down to -90 and the band covers -124 to -84.
            blob(cr, {{-48, -150, 40}, {0, -166, 42}, {48, -150, 40}, {0, -130, 40}}, a);
            roundedRect(cr, -70, -124, 140, 40, 8);
            ink(cr, a);
            line(cr, -40, -110, -40, -90, 2, b);
            line(cr, 0, -112, 0, -90, 2, b);
            line(cr, 40, -110, 40, -90, 2, b);
            break;
        case Hat::Hood:
        case Hat::Babushka:
        case Hat::Hoodie:
        case Hat::DarumaHood: {
            // Covers the top and the sides, leaving the face free.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_move_to(cr, -140, 50);
            cairo_curve_to(cr, -170, -60, -110, -150, 0, -150);
            cairo_curve_to(cr, 110, -150, 170, -60, 140, 50);
            cairo_curve_to(cr, 110, 100, -110, 100, -140, 50);
            cairo_close_path(cr);
            ellipsePath(cr, 0, 14, 104, 84);
            ink(cr, a);
            // The fill rule is part of the context and would stay even-odd. Shapes made of
            // overlapping pieces in one path, such as petals and blobs, would then get holes where
            // the pieces overlap, so it goes back to winding before the trimmings are drawn.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            // The four hoods share the shell and differ in what is added. The scarf gets flowers
            // along its edge, from y -52 at the sides up to -100 in the middle, and a bow under
            // the chin; the others get curved lines with a character, two cords, or a single clasp
            // line.
            if (t.hat.kind == Hat::Babushka) {
                for (int i = 0; i < 5; ++i)
                    flower(cr, -100 + i * 50, -100 + std::abs(i - 2) * 24, 12, b, pal::white);
                bow(cr, 0, 96, 24, a, b);
            } else if (t.hat.kind == Hat::DarumaHood) {
                for (int s = -1; s <= 1; s += 2) {
                    cairo_move_to(cr, s * 60, -120);
                    cairo_curve_to(cr, s * 100, -110, s * 130, -70, s * 128, -30);
                    inkLine(cr, 5, b);
                }
                text(cr, "福", 0, 70, 30, b);
            } else if (t.hat.kind == Hat::Hoodie) {
                for (int s = -1; s <= 1; s += 2) line(cr, s * 30, 90, s * 34, 130, 4, b);
            } else {
                cairo_move_to(cr, -40, 90);
                cairo_curve_to(cr, -20, 110, 20, 110, 40, 90);
                inkLine(cr, 6, b);
            }
            break;
        }
        case Hat::NinjaHood:
            // The same cut-out method as for the hoods, but the opening is a slit from y -26 to
            // 28, so the forehead and the mouth remain covered. The rule is set back before the
            // loose tie end is stroked.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_move_to(cr, -140, 70);
            cairo_curve_to(cr, -170, -60, -110, -150, 0, -150);
            cairo_curve_to(cr, 110, -150, 170, -60, 140, 70);
            cairo_curve_to(cr, 110, 110, -110, 110, -140, 70);
            cairo_close_path(cr);
            roundedRect(cr, -98, -26, 196, 54, 24);
            ink(cr, a);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_move_to(cr, 130, -40);
            cairo_curve_to(cr, 170, -60, 180, -20, 170, 0);
            inkLine(cr, 8, a);
            break;
        case Hat::Veil:
            // Subtracting a multiple of -6 adds it, so the flowers get lower towards the sides:
            // -92 in the middle, -86 next to it and -80 at the ends.
            for (int i = 0; i < 5; ++i)
                flower(cr, -64 + i * 32, -92 - std::abs(i - 2) * -6, 14, b, pal::white);
            break;
        case Hat::Turban:
            ellipsePath(cr, 0, -104, 104, 54);
            ink(cr, a);
            // The folds start 18 apart on the left but end 16 apart on the right, so they fan out
            // a little instead of running parallel. The jewel has a fixed colour and hides the
            // lower end of the feather only if it is drawn after it; here the feather comes last
            // and stands in front.
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, -100, -96 - i * 18);
                cairo_curve_to(cr, -40, -70 - i * 18, 40, -120 - i * 14, 100, -96 - i * 16);
                inkLine(cr, 3, darker(a, 0.2));
            }
            ellipsePath(cr, 0, -104, 14, 18);
            ink(cr, hex(0xd8334a), 3);
            cairo_move_to(cr, 0, -120);
            cairo_curve_to(cr, -10, -170, 30, -190, 40, -200);
            cairo_curve_to(cr, 30, -170, 20, -140, 0, -120);
            ink(cr, b, 3);
            break;
        case Hat::Nemes:
            // The front is a wide arch: the outer edge goes up and over, and the path returns
            // along an inner edge 24 closer in at the bottom. The face stays free without a fill
            // rule change, as the opening is simply outside the path.
            cairo_move_to(cr, -114, 40);
            cairo_curve_to(cr, -130, -90, -80, -130, 0, -130);
            cairo_curve_to(cr, 80, -130, 130, -90, 114, 40);
            cairo_line_to(cr, 90, 40);
            cairo_curve_to(cr, 100, -50, 70, -80, 0, -82);
            cairo_curve_to(cr, -70, -80, -100, -50, -90, 40);
            cairo_close_path(cr);
            ink(cr, a);
            // Each pass strokes one stripe on the left and its mirror on the right. The stripes
            // get shorter as the cloth narrows, from 24 units at the top (x 116 to 92) to 12 at
            // the bottom (x 100 to 88).
            for (int i = 0; i < 5; ++i) {
                cairo_move_to(cr, -116 + i * 4, -60 + i * 22);
                cairo_line_to(cr, -92 + i * 1, -60 + i * 22);
                cairo_move_to(cr, 116 - i * 4, -60 + i * 22);
                cairo_line_to(cr, 92 - i * 1, -60 + i * 22);
                inkLine(cr, 7, b);
            }
            roundedRect(cr, -96, -94, 192, 18, 6);
            ink(cr, b);
            cairo_move_to(cr, -10, -94);
            cairo_curve_to(cr, -14, -130, 14, -130, 10, -94);
            ink(cr, b, 3);
            break;
        case Hat::Laurel:
            for (int s = -1; s <= 1; s += 2)
                for (int i = 0; i < 6; ++i) {
                    // The right side climbs from -20 to -140 degrees and the left side from 200 to
                    // 320, so the two rows cross at the top of the head. A quarter turn in the
                    // direction of s lays each leaf roughly along the ring instead of pointing
                    // outwards.
                    const double ang = rad(s > 0 ? (-20 - i * 24) : (200 + i * 24));
                    const double x = std::cos(ang) * 112, y = std::sin(ang) * 80 - 18;
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_rotate(cr, ang + kPi / 2 * s);
                    ellipsePath(cr, 0, 0, 16, 7);
                    ink(cr, a, 2.5);
                    cairo_restore(cr);
                }
            ball(cr, 0, -102, 7, b);
            break;
        case Hat::Pumpkin:
            // The ribs are painted from left to right, each over the edge of the one before. Odd
            // ribs are darker; this also works for -1, since -1 % 2 is -1 in C++ and counts as
            // true.
            for (int i = -2; i <= 2; ++i) {
                ellipsePath(cr, i * 36, -100, 44, 64);
                ink(cr, i % 2 ? darker(a, 0.08) : a);
            }
            roundedRect(cr, -8, -186, 16, 30, 5);
            ink(cr, b, 3);
            polygonPath(cr, -34, -106, 12, 3);
            polygonPath(cr, 34, -106, 12, 3);
            setColor(cr, hex(0x3a2a22));
            cairo_fill(cr);
            cairo_move_to(cr, -40, -72);
            cairo_line_to(cr, -20, -62);
            cairo_line_to(cr, 0, -74);
            cairo_line_to(cr, 20, -62);
            cairo_line_to(cr, 40, -72);
            inkLine(cr, 5, hex(0x3a2a22));
            break;
        case Hat::Mushroom:
            dome(cr, 0, -78, 126, 86);
            ink(cr, a);
            ball(cr, -50, -118, 16, b);
            ball(cr, 36, -136, 20, b);
            ball(cr, 84, -100, 12, b);
            ball(cr, -92, -90, 10, b);
            break;
        case Hat::KappaPlate:
            // Nine narrow points make the fringe, each 14 wide on a spacing of 22. They go into
            // one path and are inked together, before the plate, so that the plate hides their
            // upper ends.
            for (int i = -4; i <= 4; ++i) {
                cairo_move_to(cr, i * 22, -90);
                cairo_line_to(cr, i * 22 + 6, -62);
                cairo_line_to(cr, i * 22 + 14, -90);
            }
            ink(cr, b, 2.5);
            ellipsePath(cr, 0, -96, 70, 20);
            ink(cr, a);
            ellipsePath(cr, 0, -98, 48, 12);
            setColor(cr, hex(0xbfe4ff));
            cairo_fill(cr);
            break;
        case Hat::Topknot:
            // A folded topknot lying forward on the crown, tied with white.
            cairo_save(cr);
            // The origin is moved onto the crown and turned by 12 degrees anticlockwise, so the
            // hair roll and its tie keep their relation to each other. The tie is a little taller
            // than the roll (30 against 24) and so stands out on both sides.
            cairo_translate(cr, 4, -104);
            cairo_rotate(cr, rad(-12));
            roundedRect(cr, -40, -12, 80, 24, 12);
            ink(cr, a);
            shine(cr, -12, -5, 18, 4, 0.25);
            roundedRect(cr, -8, -15, 14, 30, 4);
            ink(cr, pal::white, 3);
            cairo_restore(cr);
            break;
        case Hat::Mochi:
            ellipsePath(cr, 0, -94, 80, 26);
            ink(cr, a);
            ellipsePath(cr, 0, -122, 60, 22);
            ink(cr, a);
            ball(cr, 0, -152, 18, b);
            cairo_move_to(cr, 0, -170);
            cairo_curve_to(cr, 10, -184, 24, -180, 28, -174);
            ink(cr, hex(0x6fbf5a), 3);
            break;
        case Hat::Towel:
            cairo_move_to(cr, -70, -86);
            cairo_line_to(cr, -60, -126);
            cairo_line_to(cr, 60, -126);
            cairo_line_to(cr, 70, -86);
            cairo_close_path(cr);
            ink(cr, a);
            line(cr, -56, -112, 56, -112, 4, b);
            break;
        case Hat::Antenna:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 36, -88);
                cairo_curve_to(cr, s * 40, -130, s * 70, -150, s * 64, -176);
                inkLine(cr, 5);
                ball(cr, s * 64, -180, 15, s < 0 ? a : b);
            }
            break;
        case Hat::BunnyEars:
            // Turning by 12 degrees times s makes both ears lean outwards around their own roots.
            // The ear ellipse reaches 4 units below the pivot, to about y -86, and the hairband
            // drawn after the loop covers -100 to -86, hiding the roots.
            for (int s = -1; s <= 1; s += 2) {
                cairo_save(cr);
                cairo_translate(cr, s * 40, -90);
                cairo_rotate(cr, rad(s * 12));
                ellipsePath(cr, 0, -70, 24, 74);
                ink(cr, a);
                ellipsePath(cr, 0, -66, 11, 56);
                setColor(cr, b);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            roundedRect(cr, -100, -100, 200, 14, 7);
            ink(cr, hex(0xff8fb1));
            break;
        case Hat::Comb:
            cairo_move_to(cr, -50, -86);
            // The lobes form one continuous outline: each curve starts where the last one ended,
            // 28 further to the right, from -50 up to 62. Only the second lobe is 20 higher. The
            // closing line along the head is added after the loop.
            for (int i = 0; i < 4; ++i) {
                const double x0 = -50 + i * 28;
                cairo_curve_to(cr, x0 - 8, -140 - (i == 1 ? 20 : 0), x0 + 30, -150 - (i == 1 ? 20 : 0),
                               x0 + 28, -90);
            }
            cairo_line_to(cr, 60, -84);
            cairo_close_path(cr);
            ink(cr, a);
            break;
        case Hat::Kabuto:
        case Hat::DateHelmet:
            helmetDome(cr, a, 70);
            cairo_move_to(cr, -130, -40);
            cairo_curve_to(cr, -120, -70, 120, -70, 130, -40);
            cairo_line_to(cr, 150, -20);
            cairo_curve_to(cr, 100, -44, -100, -44, -150, -20);
            cairo_close_path(cr);
            ink(cr, a);
            // The two helmets share the bowl and brim and differ in the crest. The crescent
            // consists of two curves between the same tips: the lower dips to -112.5 and the upper
            // to -135 in the middle, so it is 22.5 thick there and runs out to nothing at the
            // ends.
            if (t.hat.kind == Hat::DateHelmet) {
                // The great crescent.
                cairo_move_to(cr, -150, -180);
                cairo_curve_to(cr, -80, -90, 80, -90, 150, -180);
                cairo_curve_to(cr, 80, -120, -80, -120, -150, -180);
                cairo_close_path(cr);
                ink(cr, b);
            } else {
                // The paired horns start close to the middle, and the disc is painted after them
                // to cover their roots.
                for (int s = -1; s <= 1; s += 2) {
                    cairo_move_to(cr, s * 10, -110);
                    cairo_curve_to(cr, s * 30, -160, s * 60, -190, s * 70, -200);
                    cairo_curve_to(cr, s * 60, -170, s * 40, -130, s * 26, -104);
                    cairo_close_path(cr);
                    ink(cr, b);
                }
                ball(cr, 0, -110, 12, b);
            }
            break;
        case Hat::Jiangshi:
            dome(cr, 0, -84, 90, 54);
            ink(cr, a);
            roundedRect(cr, -108, -94, 216, 18, 9);
            ink(cr, a);
            ball(cr, 0, -144, 12, b);
            break;
        case Hat::GhostBand:
            // The cloth triangle is inked first so that the band, in the same colour, runs across
            // its upper edge.
            cairo_move_to(cr, -38, -80);
            cairo_line_to(cr, 38, -80);
            cairo_line_to(cr, 0, -34);
            cairo_close_path(cr);
            ink(cr, a, 3);
            cairo_move_to(cr, -110, -70);
            cairo_curve_to(cr, -40, -90, 40, -90, 110, -70);
            inkLine(cr, 4, a);
            break;
        case Hat::Kadomatsu:
            // The middle stalk is 120 tall and the outer two 90. The left edge of each ends 14
            // lower than the right, which makes the slanted cut, and the pale ellipse is centred
            // halfway down that slope. The stalks are 22 wide and 24 apart, so they do not
            // overlap.
            for (int i = -1; i <= 1; ++i) {
                const double h = i == 0 ? 120 : 90;
                cairo_move_to(cr, i * 24 - 11, -86);
                cairo_line_to(cr, i * 24 - 11, -86 - h + 14);
                cairo_line_to(cr, i * 24 + 11, -86 - h);
                cairo_line_to(cr, i * 24 + 11, -86);
                cairo_close_path(cr);
                ink(cr, a, 3);
                ellipsePath(cr, i * 24, -86 - h + 7, 9, 6);
                ink(cr, hex(0xd6f0c0), 2);
            }
            roundedRect(cr, -50, -100, 100, 24, 6);
            ink(cr, b);
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 46, -92);
                cairo_curve_to(cr, s * 70, -110, s * 80, -130, s * 84, -140);
                inkLine(cr, 5, hex(0x3a8a3a));
            }
            break;
        case Hat::IceCream:
            // The cone points down onto the forehead. The scoops then shrink from 38 to 32 to 26,
            // each overlapping the one below: the second reaches down to -124, while the first
            // goes up to -148. Only the lowest scoop takes the hat's main colour.
            cairo_move_to(cr, -34, -84);
            cairo_line_to(cr, 34, -84);
            cairo_line_to(cr, 0, -20);
            cairo_close_path(cr);
            ink(cr, b);
            ball(cr, 0, -110, 38, a);
            ball(cr, 0, -156, 32, hex(0xfff3c8));
            ball(cr, 0, -196, 26, hex(0xc9ecdf));
            ball(cr, 0, -228, 9, hex(0xe8404a));
            break;
        case Hat::StrawHat:
            ellipsePath(cr, 0, -84, 160, 34);
            ink(cr, a);
            dome(cr, 0, -90, 84, 52);
            ink(cr, a);
            roundedRect(cr, -84, -110, 168, 20, 6);
            ink(cr, b);
            for (int i = -3; i <= 3; ++i) line(cr, i * 40, -72, i * 44, -96, 1.5, darker(a, 0.2));
            break;
        case Hat::Kasa:
            cairo_move_to(cr, -160, -60);
            cairo_line_to(cr, 0, -170);
            cairo_line_to(cr, 160, -60);
            cairo_curve_to(cr, 80, -80, -80, -80, -160, -60);
            cairo_close_path(cr);
            ink(cr, a);
            // The ribs all start near the peak and spread to points 45 apart. They stop at y -72,
            // a little above the rim, so they do not break through its outline.
            for (int i = -3; i <= 3; ++i) line(cr, 0, -166, i * 45, -72, 1.8, b);
            break;
        case Hat::SaturnRing:
            // Cairo can only make a clip smaller, so the clip is wrapped in save and restore;
            // without that everything drawn afterwards would be cut as well. cairo_clip also uses
            // up the path, which is why the ellipse is built again before it is stroked.
            cairo_save(cr);
            ellipsePath(cr, 0, -20, 170, 36);
            cairo_rectangle(cr, -200, -20, 400, 80);
            cairo_clip(cr);
            cairo_new_path(cr);
            ellipsePath(cr, 0, -20, 170, 36);
            setColor(cr, a);
            cairo_set_line_width(cr, 16);
            cairo_stroke_preserve(cr);
            setColor(cr, b);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        case Hat::Bandana:
            cairo_move_to(cr, -132, 40);
            cairo_curve_to(cr, -160, -80, -80, -140, 0, -140);
            cairo_curve_to(cr, 80, -140, 160, -80, 132, 40);
            cairo_curve_to(cr, 120, -30, 80, -70, 0, -70);
            cairo_curve_to(cr, -80, -70, -120, -30, -132, 40);
            cairo_close_path(cr);
            ink(cr, a);
            // Five open curls of three quarters of a turn serve as the print, lowest at the sides
            // (-88) and highest in the middle (-100). Each is stroked at once; left in the path,
            // the next arc would be joined to it by a straight line.
            for (int i = 0; i < 5; ++i) {
                const double x = -80 + i * 40, y = -100 - std::abs(i - 2) * -6;
                cairo_arc(cr, x, y, 10, 0, kPi * 1.5);
                inkLine(cr, 3.5, b);
            }
            bow(cr, 0, 96, 26, a, darker(a, 0.2));
            break;
        case Hat::Eboshi:
            cairo_move_to(cr, -60, -86);
            cairo_curve_to(cr, -70, -160, -30, -230, 20, -240);
            cairo_curve_to(cr, 10, -200, 60, -150, 60, -86);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -70, -100, 140, 20, 8);
            ink(cr, b);
            break;
        case Hat::Kanzashi:
            flower(cr, 70, -80, 26, a, b);
            flower(cr, 96, -52, 18, lighter(a, 0.3), b);
            // The three pendants spread slightly and each hangs 10 lower than the one before. The
            // bead centre lies 4 below the end of its line, so with radius 5 it covers that end.
            for (int i = 0; i < 3; ++i) {
                line(cr, 80 + i * 10, -70, 84 + i * 12, -10 + i * 10, 2.5, b);
                ball(cr, 84 + i * 12, -6 + i * 10, 5, a);
            }
            line(cr, -40, -100, -90, -120, 5, b);
            ball(cr, -92, -121, 8, a);
            break;
        case Hat::Musketeer:
            cairo_save(cr);
            // From here on the coordinates belong to the tilted hat. The brim, crown, band and
            // feather turn together by 8 degrees, and so does the badge below.
            cairo_translate(cr, 0, -92);
            cairo_rotate(cr, rad(-8));
            ellipsePath(cr, 0, 8, 160, 30);
            ink(cr, a);
            dome(cr, 0, 0, 82, 54);
            ink(cr, a);
            roundedRect(cr, -82, -14, 164, 14, 4);
            ink(cr, darker(a, 0.3));
            cairo_move_to(cr, 40, -20);
            cairo_curve_to(cr, 90, -110, 170, -90, 180, -40);
            cairo_curve_to(cr, 140, -60, 100, -50, 40, -20);
            ink(cr, b);
            // The hat looks at the face gear here: only together with the plain eyepatch does it
            // get a white disc on the front. Changing how Face::Eyepatch is assigned therefore
            // also changes this hat.
            if (t.face.kind == Face::Eyepatch) {
                circlePath(cr, 0, -28, 14);
                ink(cr, pal::white, 2.5);
            }
            cairo_restore(cr);
            break;
        case Hat::ClownHat:
            cone(cr, -30, -88, 56, 80, -8, a);
            ball(cr, -38, -170, 14, b);
            ball(cr, -34, -114, 7, b);
            ball(cr, -28, -140, 6, b);
            break;
        case Hat::Jester:
            // The two halves swap colours: the left point uses a with a bell in b, the right one b
            // with a bell in a. The band comes last and joins their lower ends.
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 10, -84);
                cairo_curve_to(cr, s * 40, -170, s * 110, -190, s * 150, -120);
                cairo_curve_to(cr, s * 110, -140, s * 80, -120, s * 96, -70);
                cairo_close_path(cr);
                ink(cr, s < 0 ? a : b);
                ball(cr, s * 152, -114, 12, s < 0 ? b : a);
            }
            roundedRect(cr, -106, -96, 212, 22, 10);
            ink(cr, b);
            break;
        case Hat::Cupcake:
            cairo_move_to(cr, -60, -86);
            cairo_line_to(cr, -50, -130);
            cairo_line_to(cr, 50, -130);
            cairo_line_to(cr, 60, -86);
            cairo_close_path(cr);
            ink(cr, hex(0xf2c88a));
            for (int i = -2; i <= 2; ++i) line(cr, i * 20, -90, i * 18, -126, 2, hex(0xd9a060));
            for (int i = -1; i <= 1; ++i) ball(cr, i * 34, -140 - (i == 0 ? 12 : 0), 30, a);
            ball(cr, 0, -186, 14, b);
            break;
        case Hat::SpaceHelmet:
            // The glass is a quarter opaque, so the face drawn before it stays visible. The fill
            // keeps the path for the rim. The glint is an arc from 200 to 250 degrees, the upper
            // left, at radius 130 so that it stays inside the rim at 150.
            circlePath(cr, 0, 4, 150);
            setColor(cr, hex(0xcfe8ff), 0.25);
            cairo_fill_preserve(cr);
            setColor(cr, a);
            cairo_set_line_width(cr, 10);
            cairo_stroke(cr);
            cairo_arc(cr, 0, 4, 130, rad(200), rad(250));
            inkLine(cr, 10, pal::white);
            roundedRect(cr, -120, 130, 240, 26, 12);
            ink(cr, a);
            ball(cr, 0, -146, 9, b);
            break;
        case Hat::HeadMirror:
            cairo_move_to(cr, -118, -40);
            cairo_curve_to(cr, -90, -110, 90, -110, 118, -40);
            inkLine(cr, 9, hex(0x3a3a48));
            circlePath(cr, 0, -100, 30);
            // The gradient is centred 8 units up and to the left of the disc, which puts the
            // bright spot off centre as on a curved mirror. It has to be set before the fill, and
            // the small dark hole is painted afterwards.
            radial(cr, -8, -108, 30, pal::white, a);
            cairo_fill_preserve(cr);
            inkLine(cr, 4);
            circlePath(cr, 0, -100, 7);
            setColor(cr, hex(0x3a3a48));
            cairo_fill(cr);
            break;
        case Hat::Headphones:
            cairo_move_to(cr, -124, -10);
            cairo_curve_to(cr, -120, -140, 120, -140, 124, -10);
            inkLine(cr, 12, a);
            for (int s = -1; s <= 1; s += 2) {
                roundedRect(cr, s * 128 - 20, -34, 40, 60, 16);
                ink(cr, b);
            }
            break;
        case Hat::SakuraMochi:
            ellipsePath(cr, 10, -96, 66, 30);
            ink(cr, b);
            ellipsePath(cr, 0, -104, 54, 30);
            ink(cr, a);
            line(cr, 20, -80, 60, -110, 2.5, darker(b, 0.3));
            break;
        case Hat::Leaf:
            cairo_save(cr);
            cairo_translate(cr, -20, -110);
            cairo_rotate(cr, rad(-25));
            cairo_move_to(cr, 0, 26);
            cairo_curve_to(cr, -34, 0, -20, -40, 0, -46);
            cairo_curve_to(cr, 20, -40, 34, 0, 0, 26);
            ink(cr, a);
            line(cr, 0, 20, 0, -38, 2.5, b);
            cairo_restore(cr);
            break;
        case Hat::Sprout:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, 0, -92);
                cairo_curve_to(cr, s * 20, -140, s * 60, -150, s * 70, -120);
                cairo_curve_to(cr, s * 50, -100, s * 20, -100, 0, -92);
                ink(cr, a);
            }
            line(cr, 0, -90, 0, -120, 4, b);
            break;
        case Hat::Susuki:
            // Each stalk ends further right and lower than the last, by 24 and 20. The plume is
            // offset by 6 from the stalk's end in both directions, so it covers the tip, and the
            // fixed stalk colour does not depend on the traits.
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 60 + i * 10, -60);
                cairo_curve_to(cr, 70 + i * 12, -120, 90 + i * 20, -160, 110 + i * 24, -170 + i * 20);
                inkLine(cr, 3, hex(0x8a7a4a));
                ellipsePath(cr, 104 + i * 24, -164 + i * 20, 10, 22);
                ink(cr, a, 2);
            }
            break;
        case Hat::Circlet:
            cairo_move_to(cr, -120, -40);
            cairo_curve_to(cr, -80, -76, 80, -76, 120, -40);
            inkLine(cr, 11, a);
            ellipsePath(cr, 0, -66, 11, 14);
            ink(cr, b, 3);
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 118, -40);
                cairo_curve_to(cr, s * 140, -20, s * 130, 10, s * 146, 20);
                inkLine(cr, 7, a);
            }
            break;
        case Hat::BuddhaCurls:
            // The lower row has seven curls, from -3 to 3, and the upper row five, because row
            // narrows the range at both ends. The rows are 22 apart and the curls have radius 13,
            // so they overlap slightly.
            for (int row = 0; row < 2; ++row)
                for (int i = -3 + row; i <= 3 - row; ++i) ball(cr, i * 26, -88 - row * 22, 13, a);
            ball(cr, 0, -40, 6, b);
            break;
        case Hat::Bonnet:
            cairo_move_to(cr, -130, -20);
            cairo_curve_to(cr, -120, -130, 120, -130, 130, -20);
            cairo_curve_to(cr, 90, -80, -90, -80, -130, -20);
            cairo_close_path(cr);
            ink(cr, a);
            // The lace follows the bonnet's front edge as a parabola: (36 - i * i) * 1.2 lifts the
            // middle ball to about -103 and leaves the outermost ones at about -73. Eleven balls
            // stand 24 apart.
            for (int i = -5; i <= 5; ++i) ball(cr, i * 24, -60 - (36 - i * i) * 1.2, 9, b);
            bow(cr, -100, -60, 26, hex(0xff8fb1), b);
            bow(cr, 100, -60, 26, hex(0xff8fb1), b);
            break;
        case Hat::IceBag:
            cairo_move_to(cr, -60, -86);
            cairo_curve_to(cr, -70, -120, -20, -136, 0, -132);
            cairo_curve_to(cr, 30, -140, 70, -120, 60, -86);
            cairo_close_path(cr);
            ink(cr, a);
            shine(cr, -20, -116, 16, 7);
            roundedRect(cr, -10, -150, 20, 22, 5);
            ink(cr, b, 3);
            break;
        case Hat::Mizura:
            dome(cr, 0, -60, 120, 50);
            ink(cr, a);
            // The plain disc has no outline and lies over the loop that drawHatBack put behind the
            // head, so hair also appears in front of it. The small tie marks where the loop
            // begins. Both use the same centre at 128 and 30.
            for (int s = -1; s <= 1; s += 2) {
                circlePath(cr, s * 128, 30, 22);
                setColor(cr, a);
                cairo_fill(cr);
                roundedRect(cr, s * 128 - 16, 0, 32, 10, 4);
                ink(cr, b, 2);
            }
            break;
        case Hat::LongHair:
            // The fringe is parted in the middle: the lower edge comes in from both sides and
            // meets at (0, -40). The long hair behind belongs to drawHatBack.
            cairo_move_to(cr, -124, -10);
            cairo_curve_to(cr, -120, -110, 120, -110, 124, -10);
            cairo_curve_to(cr, 80, -60, 10, -66, 0, -40);
            cairo_curve_to(cr, -10, -66, -80, -60, -124, -10);
            cairo_close_path(cr);
            ink(cr, a);
            flower(cr, 84, -72, 16, hex(0xff8fb1), b);
            break;
        case Hat::HairBun:
            dome(cr, 0, -62, 118, 46);
            ink(cr, a);
            ball(cr, 0, -120, 30, a);
            roundedRect(cr, -32, -104, 64, 12, 5);
            ink(cr, b, 2.5);
            break;
        case Hat::TrainHat:
            cairo_move_to(cr, -110, -20);
            cairo_curve_to(cr, -120, -110, -40, -140, 40, -140);
            cairo_curve_to(cr, 120, -140, 170, -90, 170, -50);
            cairo_curve_to(cr, 140, -40, 120, -30, 110, -20);
            cairo_close_path(cr);
            ink(cr, a);
            cairo_move_to(cr, -100, -56);
            cairo_curve_to(cr, 0, -76, 100, -76, 162, -66);
            inkLine(cr, 9, b);
            ellipsePath(cr, 100, -110, 34, 14);
            ink(cr, hex(0x3a4a6a), 3);
            break;
        case Hat::Bucket:
            cairo_save(cr);
            cairo_translate(cr, 10, -96);
            cairo_rotate(cr, rad(8));
            cairo_move_to(cr, -56, 8);
            cairo_line_to(cr, -44, -80);
            cairo_line_to(cr, 44, -80);
            cairo_line_to(cr, 56, 8);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -60, -4, 120, 16, 5);
            ink(cr, b);
            shine(cr, -22, -44, 8, 24, 0.3);
            cairo_restore(cr);
            break;
        case Hat::DaikokuHat:
            cairo_move_to(cr, -96, -80);
            cairo_curve_to(cr, -120, -150, -40, -180, 20, -170);
            cairo_curve_to(cr, 90, -160, 120, -130, 96, -80);
            cairo_close_path(cr);
            ink(cr, a);
            roundedRect(cr, -100, -94, 200, 18, 8);
            ink(cr, darker(a, 0.3));
            ball(cr, 20, -168, 12, b);
            break;
        case Hat::BoneHair:
            cairo_move_to(cr, -40, -86);
            // The loop has no braces, and the comma operator is what keeps both calls inside it.
            // Turned into two statements, only the first would repeat. Each pass adds a spike and
            // the next valley: the peaks alternate between -120 and -134, and the last valley is
            // at x 60.
            for (int i = 0; i < 5; ++i)
                cairo_line_to(cr, -40 + i * 20 + 10, -120 - (i % 2) * 14),
                    cairo_line_to(cr, -40 + (i + 1) * 20, -88);
            ink(cr, a, 3);
            cairo_save(cr);
            cairo_translate(cr, 0, -118);
            cairo_rotate(cr, rad(-20));
            roundedRect(cr, -50, -7, 100, 14, 7);
            ink(cr, b, 3);
            for (int s = -1; s <= 1; s += 2) {
                ball(cr, s * 52, -8, 10, b);
                ball(cr, s * 52, 8, 10, b);
            }
            cairo_restore(cr);
            break;
        case Hat::ClothCap:
            cairo_move_to(cr, -100, -70);
            cairo_curve_to(cr, -110, -150, 110, -150, 100, -70);
            cairo_curve_to(cr, 110, -50, 80, -60, 60, -70);
            cairo_curve_to(cr, 30, -56, -30, -56, -60, -70);
            cairo_curve_to(cr, -80, -60, -110, -50, -100, -70);
            cairo_close_path(cr);
            ink(cr, a);
            cairo_save(cr);
            cairo_move_to(cr, -100, -70);
            cairo_curve_to(cr, -110, -150, 110, -150, 100, -70);
            cairo_close_path(cr);
            // The checks are drawn as long bars and cut to the crown's outline. The clip is taken
            // before they are added to the path and ends with the restore, so the headband line
            // below is not cut.
            cairo_clip(cr);
            setColor(cr, b, 0.7);
            // All bars are gathered in one path and filled together. Filled one by one at 0.7
            // opacity, the crossings would come out darker than the rest.
            for (int i = -6; i <= 6; ++i) {
                cairo_rectangle(cr, i * 18, -160, 8, 120);
                cairo_rectangle(cr, -120, -150 + (i + 6) * 18, 240, 8);
            }
            cairo_fill(cr);
            cairo_restore(cr);
            line(cr, -96, -72, 96, -72, 5, b);
            break;
        case Hat::Foam: {
            std::vector<std::array<double, 3>> bubbles;
            bubbles.reserve(7);
            // The foam is heaped up in the middle: the first bubble is at (-60, -96) with radius
            // 20 and the fourth at (0, -120) with radius 26. The i % 3 and i % 2 terms make height
            // and size uneven, and blob then merges all seven into one outline.
            for (int i = 0; i < 7; ++i)
                bubbles.push_back(
                    {-60.0 + i * 20, -96.0 - (i % 3) * 14 - (3 - std::abs(i - 3)) * 8, 20.0 + (i % 2) * 6});
            blob(cr, bubbles, a, 2.5);
            for (int i = 0; i < 3; ++i) {
                circlePath(cr, 80 + i * 18, -150 - i * 26, 7 + i * 2);
                inkLine(cr, 2.5, b);
            }
            break;
        }
        case Hat::Ponytail:
            cairo_move_to(cr, 60, -90);
            cairo_curve_to(cr, 120, -140, 170, -90, 150, -20);
            cairo_curve_to(cr, 140, -60, 110, -80, 80, -70);
            cairo_close_path(cr);
            ink(cr, a);
            bow(cr, 76, -90, 24, b, darker(b, 0.2));
            break;
        case Hat::SwanCrown:
            // The crown is smaller than Hat::Crown, 70 wide, and moved to the left to make room
            // for the curved shape on the right.
            drawCrown(cr, -10, -104, 70, hex(0x7cc6fe));
            cairo_move_to(cr, 30, -100);
            cairo_curve_to(cr, 60, -150, 100, -160, 110, -140);
            cairo_curve_to(cr, 80, -130, 60, -110, 40, -90);
            ink(cr, b, 3);
            break;
    }
}

// ------------------------------------------------------------------ face

void drawFaceGear(cairo_t* cr, const Traits& t) {
    const Rgb a = t.face.a, b = t.face.b;
    // Eye gear is placed relative to the shared eye position, with the eyes at plus and minus ex.
    // Moving the eyes moves lenses, patches and lashes along with them, while gear for the nose,
    // mouth and cheeks uses fixed coordinates.
    const double ex = kEyeX, ey = kEyeY;
    switch (t.face.kind) {
        case Face::None:
            break;
        case Face::Glasses:
        case Face::RoundGlasses:
        case Face::HalfGlasses: {
            const double r = t.face.kind == Face::Glasses ? 30 : 26;
            for (int s = -1; s <= 1; s += 2) {
                // The half lens runs backwards from pi to 0, which is the lower half as y grows
                // downwards, and closing the path gives the straight upper edge. It is lowered by
                // 4 so that it sits further down than the round lenses.
                if (t.face.kind == Face::HalfGlasses) {
                    cairo_arc_negative(cr, s * ex, ey + 4, r, kPi, 0);
                    cairo_close_path(cr);
                } else {
                    circlePath(cr, s * ex, ey, r);
                }
                setColor(cr, pal::white, 0.25);
                cairo_fill_preserve(cr);
                inkLine(cr, 5, a);
            }
            // The bridge and the side arms are worked out from ex and r, so they meet the rims for
            // both lens sizes. The arms go 22 further out and rise by 8.
            line(cr, -ex + r, ey - 4, ex - r, ey - 4, 4, a);
            line(cr, -ex - r, ey - 6, -ex - r - 22, ey - 14, 4, a);
            line(cr, ex + r, ey - 6, ex + r + 22, ey - 14, 4, a);
            break;
        }
        case Face::Monocle:
            circlePath(cr, ex, ey, 28);
            inkLine(cr, 4, a);
            break;
        case Face::Sunglasses:
            for (int s = -1; s <= 1; s += 2) {
                roundedRect(cr, s * ex - 32, ey - 20, 64, 42, 18);
                // The gradient covers the lens height exactly, from the accent colour at the top
                // to the main colour at the bottom. Unlike in the glasses above, the bridge
                // between the lenses has fixed ends at -14 and 14 and does not follow the eye
                // position.
                linearV(cr, ey - 20, ey + 22, b, a);
                cairo_fill_preserve(cr);
                inkLine(cr, 4, pal::ink);
                line(cr, s * ex - 16, ey - 8, s * ex - 4, ey - 14, 4, pal::white);
            }
            line(cr, -14, ey - 8, 14, ey - 8, 5, pal::ink);
            break;
        case Face::Eyepatch:
            // The strap goes first so that the patch covers it at the eye. The patch is on the
            // side of positive x.
            cairo_move_to(cr, -120, -50);
            cairo_line_to(cr, 110, 40);
            inkLine(cr, 5, a);
            ellipsePath(cr, ex, ey, 30, 26);
            ink(cr, a);
            break;
        case Face::GuardPatch:
            line(cr, -120, -40, 120, -20, 5, a);
            circlePath(cr, ex, ey, 30);
            ink(cr, a);
            circlePath(cr, ex, ey, 18);
            inkLine(cr, 3, b);
            break;
        case Face::ThiefMask:
            roundedRect(cr, -108, ey - 22, 216, 44, 20);
            ink(cr, a);
            // The eye openings are painted white and not cut out, so anything already drawn at the
            // eyes within the mask is hidden.
            for (int s = -1; s <= 1; s += 2) {
                ellipsePath(cr, s * ex, ey, 22, 16);
                setColor(cr, pal::white);
                cairo_fill(cr);
            }
            break;
        case Face::SurgicalMask:
            roundedRect(cr, -70, 8, 140, 72, 22);
            ink(cr, a);
            // The pleats lie at y 28, 44 and 60, evenly within a mask that runs from 8 to 80. The
            // ear loops are drawn in the mask's own colour.
            for (int i = 0; i < 3; ++i) line(cr, -58, 28 + i * 16, 58, 28 + i * 16, 2, b);
            line(cr, -70, 20, -118, 4, 3, a);
            line(cr, 70, 20, 118, 4, 3, a);
            break;
        case Face::ClownNose:
            ball(cr, 0, 24, 16, a);
            shine(cr, -5, 18, 5, 4, 0.7);
            break;
        case Face::Mustache:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, 0, 34);
                cairo_curve_to(cr, s * 20, 24, s * 50, 26, s * 62, 44);
                cairo_curve_to(cr, s * 44, 40, s * 20, 46, 0, 40);
                cairo_close_path(cr);
                ink(cr, a, 3);
            }
            break;
        case Face::LongBeard:
            cairo_move_to(cr, -50, 40);
            cairo_curve_to(cr, -60, 120, -20, 170, 0, 190);
            cairo_curve_to(cr, 20, 170, 60, 120, 50, 40);
            cairo_curve_to(cr, 20, 56, -20, 56, -50, 40);
            cairo_close_path(cr);
            ink(cr, a);
            break;
        case Face::Bandaid:
            cairo_save(cr);
            cairo_translate(cr, 74, 30);
            cairo_rotate(cr, rad(-25));
            roundedRect(cr, -24, -9, 48, 18, 9);
            ink(cr, a, 3);
            roundedRect(cr, -8, -7, 16, 14, 3);
            setColor(cr, b);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case Face::StarMark:
            starPath(cr, 0, -52, 22, 9, 5);
            ink(cr, a, 3);
            break;
        case Face::Stitches:
            line(cr, -100, -50, -60, -20, 3, a);
            // The short strokes step along the scar at nearly its own slope: 11 across and 8 down
            // each time, while the scar falls 30 over 40. The second, shorter scar on the other
            // cheek gets three of them.
            for (int i = 0; i < 4; ++i) line(cr, -96 + i * 11, -38 + i * 8, -86 + i * 11, -54 + i * 8, 3, a);
            line(cr, 60, 40, 96, 60, 3, a);
            for (int i = 0; i < 3; ++i) line(cr, 66 + i * 11, 36 + i * 6, 62 + i * 11, 54 + i * 6, 3, a);
            break;
        case Face::Talisman:
            roundedRect(cr, -22, -90, 44, 120, 3);
            ink(cr, a, 3);
            text(cr, "封", 0, -50, 26, b);
            line(cr, 0, -26, 0, 16, 3, b);
            break;
        case Face::Lashes:
            for (int s = -1; s <= 1; s += 2)
                for (int i = 0; i < 3; ++i) {
                    // The right eye uses -60, -38 and -16 degrees and the left 240, 218 and 196,
                    // which are the same directions mirrored (180 minus the angle). The lashes
                    // therefore fan outwards on both sides.
                    const double ang = rad(s > 0 ? (-60 + i * 22) : (240 - i * 22));
                    line(cr, s * ex + std::cos(ang) * 20, ey - 6 + std::sin(ang) * 22,
                         s * ex + std::cos(ang) * 32, ey - 6 + std::sin(ang) * 32, 3.5, pal::ink);
                }
            break;
        case Face::SkullPaint:
            ellipsePath(cr, 0, -48, 30, 24);
            ink(cr, a, 2.5);
            // The sockets are painted with the cat's own base colour, so the white shape seems to
            // have holes in it. That works only as long as the area below has that colour.
            for (int s = -1; s <= 1; s += 2) {
                circlePath(cr, s * 11, -50, 7);
                setColor(cr, t.base);
                cairo_fill(cr);
            }
            roundedRect(cr, -14, -30, 28, 12, 3);
            ink(cr, a, 2.5);
            break;
        case Face::Eyeliner:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * (ex - 20), ey - 10);
                cairo_curve_to(cr, s * ex, ey - 28, s * (ex + 26), ey - 20, s * (ex + 48), ey - 6);
                inkLine(cr, 4, a);
            }
            break;
        case Face::Beak:
            cairo_move_to(cr, -22, 18);
            cairo_curve_to(cr, -10, 8, 10, 8, 22, 18);
            cairo_line_to(cr, 0, 48);
            cairo_close_path(cr);
            ink(cr, a);
            // The beak checks the hat: together with the comb it gets a drop below it in the
            // accent colour. On its own it remains a plain beak.
            if (t.hat.kind == Hat::Comb) {
                ellipsePath(cr, 0, 62, 10, 14);
                ink(cr, b, 3);
            }
            break;
        case Face::RedLips:
            ellipsePath(cr, 0, 44, 7, 5);
            setColor(cr, a);
            cairo_fill(cr);
            break;
        case Face::SnotBubble:
            circlePath(cr, 24, 42, 22);
            setColor(cr, a, 0.55);
            cairo_fill_preserve(cr);
            inkLine(cr, 2.5, hex(0x7ab8e8));
            shine(cr, 16, 34, 6, 4, 0.9);
            break;
        case Face::Fangs:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 8, 42);
                cairo_line_to(cr, s * 16, 42);
                cairo_line_to(cr, s * 12, 54);
                cairo_close_path(cr);
                ink(cr, pal::white, 2);
            }
            break;
        case Face::Wraps:
            cairo_save(cr);
            // The strips are longer than the head is wide, and this clip cuts them at its outline.
            // It is built from the shared head radii, so it follows a change of the head shape.
            // The restore at the end of the case lifts it again.
            ellipsePath(cr, 0, 0, kHeadRx, kHeadRy);
            cairo_clip(cr);
            cairo_new_path(cr);
            for (int i = 0; i < 6; ++i) {
                // The strips are 32 apart from -80 to 80. Number 2, at -16, would cover the eyes
                // and is skipped. The others tilt by 5 or -6 degrees in turn so that they look
                // wound by hand.
                const double y = -80 + i * 32;
                if (i == 2) continue;  // leave the eyes free
                cairo_save(cr);
                cairo_translate(cr, 0, y);
                cairo_rotate(cr, rad((i % 2 ? -6 : 5)));
                roundedRect(cr, -140, -12, 280, 24, 6);
                // The inner restore drops the rotation but keeps the path, because cairo does not
                // save the path with the rest of its state. The strip thus remains tilted, and the
                // next one starts from the untilted clip space.
                cairo_restore(cr);
                ink(cr, a, 2.5, 0.95);
            }
            cairo_restore(cr);
            break;
    }
}

// ------------------------------------------------------------------ neck

void drawNeck(cairo_t* cr, const Traits& t) {
    const Rgb a = t.neck.a, b = t.neck.b;
    const double y = -88;  // just under the chin
    // Makes a collar that sags in the middle, h units high at the sides. For h 14 the upper edge
    // in the middle lies at y + 0.5 and the lower at y + 13.75, so the thickness stays close to h.
    // Pendants are placed from about y + 10 so that they overlap it.
    auto band = [&](Rgb colour, double h) {
        cairo_move_to(cr, -78, y - h / 2);
        cairo_curve_to(cr, -40, y + h / 2 - 4, 40, y + h / 2 - 4, 78, y - h / 2);
        cairo_line_to(cr, 76, y + h / 2);
        cairo_curve_to(cr, 40, y + h + 2, -40, y + h + 2, -76, y + h / 2);
        cairo_close_path(cr);
        ink(cr, colour);
    };
    switch (t.neck.kind) {
        case Neck::None:
            break;
        case Neck::Collar: {
            band(a, 14);
            // The charm: a bolt for every volt cat, the season for limited ones.
            if (t.seasonMonth > 0) {
                // A positive month replaces the bolt by that month's emblem. The disc is white and
                // slightly larger, radius 16 instead of 14, and the emblem's size of 24 leaves a
                // margin of 4 all round.
                circlePath(cr, 0, y + 26, 16);
                ink(cr, pal::white, 3);
                drawSeasonEmblem(cr, t.seasonMonth, 0, y + 26, 24);
            } else {
                circlePath(cr, 0, y + 24, 14);
                ink(cr, b, 3);
                boltPath(cr, 0, y + 24, 20);
                setColor(cr, pal::ink);
                cairo_fill(cr);
            }
            break;
        }
        case Neck::BellCollar:
            band(a, 16);
            // The bell hangs over the collar, so it follows band(). The slit, hole and highlight
            // are placed from the same y and move with it.
            ball(cr, 0, y + 26, 17, b);
            line(cr, -12, y + 24, 12, y + 24, 2.5);
            circlePath(cr, 0, y + 34, 3.5);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            shine(cr, -6, y + 18, 6, 4, 0.7);
            break;
        case Neck::Cowbell:
            band(a, 14);
            cairo_move_to(cr, -12, y + 12);
            cairo_line_to(cr, 12, y + 12);
            cairo_line_to(cr, 18, y + 42);
            cairo_line_to(cr, -18, y + 42);
            cairo_close_path(cr);
            ink(cr, b);
            break;
        case Neck::BowTie:
            bow(cr, 0, y + 8, 26, a, b);
            break;
        case Neck::Necktie:
            cairo_move_to(cr, -10, y + 2);
            cairo_line_to(cr, 10, y + 2);
            cairo_line_to(cr, 16, y + 60);
            cairo_line_to(cr, 0, y + 76);
            cairo_line_to(cr, -16, y + 60);
            cairo_close_path(cr);
            ink(cr, a);
            // The stripes rise by 6 from left to right and stay within the narrow part of the tie.
            // The knot is inked last to cover the tie's upper edge.
            for (int i = 0; i < 3; ++i) line(cr, -8, y + 20 + i * 16, 8, y + 14 + i * 16, 3, b);
            ellipsePath(cr, 0, y + 2, 12, 9);
            ink(cr, a, 3);
            break;
        case Neck::Scarf:
            band(a, 24);
            for (int i = -2; i <= 2; ++i) line(cr, i * 28, y - 8, i * 28 + 4, y + 12, 5, b);
            roundedRect(cr, 36, y + 4, 26, 54, 6);
            ink(cr, a);
            line(cr, 38, y + 40, 60, y + 40, 5, b);
            break;
        case Neck::Lei:
            // The flowers run from right to left, since the cosine is multiplied by a negative
            // number: the first is at about 69.5 and the last at about -69.5. The three in the
            // middle are set 10 lower than the angle alone would give.
            for (int i = 0; i < 9; ++i) {
                const double ang = rad(200 - i * 27.5);
                flower(cr, std::cos(ang) * -74, y + 6 + std::sin(ang) * -20 + (i > 2 && i < 6 ? 10 : 0), 15,
                       i % 2 ? a : b, pal::white);
            }
            break;
        case Neck::Tsuna:
            band(a, 26);
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, i * 26 - 6, y + 14);
                cairo_line_to(cr, i * 26 + 6, y + 24);
                cairo_line_to(cr, i * 26 - 6, y + 34);
                cairo_line_to(cr, i * 26 + 6, y + 44);
                inkLine(cr, 5, pal::white);
            }
            break;
        case Neck::Sash:
            cairo_move_to(cr, -70, y - 6);
            cairo_line_to(cr, -40, y - 10);
            cairo_line_to(cr, 80, y + 70);
            cairo_line_to(cr, 60, y + 86);
            cairo_close_path(cr);
            ink(cr, a, 3);
            cairo_save(cr);
            cairo_translate(cr, 10, y + 38);
            // The text is turned by 36 degrees to go along the sash, whose upper edge drops 80
            // over 120, or about 34 degrees. If the corners of the sash move, this angle and the
            // text's origin have to follow.
            cairo_rotate(cr, rad(36));
            text(cr, "必勝", 0, 0, 20, b);
            cairo_restore(cr);
            break;
        case Neck::Ruff: {
            std::vector<std::array<double, 3>> ruff;
            ruff.reserve(9);
            // Nine circles of radius 15 stand 20 apart and overlap, so blob can merge them into
            // one ruff. The outer ones are 8 higher than the middle one, which follows the curve
            // of the neck. The pleats are added over the merged shape.
            for (int i = 0; i < 9; ++i) ruff.push_back({-80.0 + i * 20, y + 2 - std::abs(i - 4) * 2.0, 15});
            blob(cr, ruff, a, 3);
            for (int i = 0; i < 8; ++i)
                line(cr, -70 + i * 20, y - 6, -70 + i * 20, y + 10, 2, darker(a, 0.15));
            break;
        }
        case Neck::Frill:
            for (int i = 0; i < 7; ++i) {
                // No sub-path is started between the arcs, so cairo joins the end of each half
                // circle to the start of the next with a straight line along the top. The result
                // is one scalloped strip, inked once after the loop.
                cairo_arc(cr, -60 + i * 20, y + 4, 12, 0, kPi);
            }
            ink(cr, a, 2.5);
            bow(cr, 0, y + 2, 18, hex(0xff6fa8), pal::white);
            break;
        case Neck::Neckerchief:
            cairo_move_to(cr, -60, y - 6);
            cairo_line_to(cr, 60, y - 6);
            cairo_line_to(cr, 0, y + 50);
            cairo_close_path(cr);
            ink(cr, a);
            for (int i = 0; i < 3; ++i) ball(cr, -20 + i * 20, y + 10 + (i == 1 ? 14 : 0), 4, b);
            break;
        case Neck::Towel:
            band(a, 22);
            roundedRect(cr, -60, y, 24, 60, 6);
            ink(cr, a);
            roundedRect(cr, 36, y, 24, 60, 6);
            ink(cr, a);
            break;
        case Neck::Stethoscope:
            cairo_move_to(cr, -60, y - 4);
            // The two tubes meet at (40, y + 30), and the chest piece is centred 10 below so that
            // it covers the joint.
            cairo_curve_to(cr, -60, y + 60, 30, y + 70, 40, y + 30);
            inkLine(cr, 5, a);
            cairo_move_to(cr, 60, y - 4);
            cairo_curve_to(cr, 60, y + 20, 50, y + 30, 40, y + 30);
            inkLine(cr, 5, a);
            ball(cr, 40, y + 40, 12, b);
            break;
        case Neck::Magatama:
            cairo_move_to(cr, -70, y - 4);
            cairo_curve_to(cr, -40, y + 30, 40, y + 30, 70, y - 4);
            inkLine(cr, 3, b);
            for (int i = -2; i <= 2; ++i) {
                // The beads hang along the cord: y + 24 in the middle, y + 22 beside it and y + 16
                // at the ends. Only the middle one has the full colour; the others are lighter.
                const double x = i * 26, yy = y + 16 + (4 - i * i) * 2;
                circlePath(cr, x, yy, 9);
                ink(cr, i == 0 ? a : lighter(a, 0.35), 2.5);
            }
            break;
        case Neck::Usekh:
            // Three arcs from 20 to 160 degrees, the lower side of a circle, form the rows. They
            // are 13 wide and 14 apart, which leaves a thin gap between rows, and the colours go
            // a, b, a.
            for (int r = 0; r < 3; ++r) {
                cairo_arc(cr, 0, y - 30, 70 + r * 14, rad(20), rad(160));
                inkLine(cr, 13, r % 2 ? b : a);
            }
            break;
        case Neck::Medal:
            line(cr, -30, y - 6, 0, y + 30, 7, a);
            line(cr, 30, y - 6, 0, y + 30, 7, a);
            ball(cr, 0, y + 36, 16, b);
            starPath(cr, 0, y + 36, 9, 4, 5);
            setColor(cr, pal::white);
            cairo_fill(cr);
            break;
        case Neck::FurCollar: {
            std::vector<std::array<double, 3>> fur;
            fur.reserve(8);
            // With eight tufts the middle falls between two of them, hence 3.5. The outer tufts
            // end up about 4.5 higher than the inner pair.
            for (int i = 0; i < 8; ++i) fur.push_back({-70.0 + i * 20, y + 4 - std::abs(i - 3.5) * 1.5, 16});
            blob(cr, fur, a, 3);
            break;
        }
        case Neck::Pearls:
            for (int i = 0; i < 9; ++i) {
                const double x = -64 + i * 16;
                // x / 16 is the bead's distance from the middle in steps, so the height is a
                // parabola: y + 6 at the ends (four steps) and y + 23.6 in the middle.
                ball(cr, x, y + 6 + (16 - (x / 16) * (x / 16)) * 1.1, 7, a);
            }
            break;
    }
}

// ------------------------------------------------------------------ clothes

void drawWear(cairo_t* cr, const Traits& t) {
    const Rgb a = t.wear.a, b = t.wear.b;
    // Clothes are placed downwards from this edge. The plain garments fill a block 200 wide and
    // 110 high without an outline, from y -100 to 10. Nothing here limits it to the body, so it
    // shows as a full rectangle unless the caller has set a clip.
    const double top = -100;  // the clothes' top edge, under the chin
    auto vshape = [&](Rgb colour) {
        // The front of a wrapped garment: left over right.
        cairo_rectangle(cr, -100, top, 200, 110);
        setColor(cr, colour);
        cairo_fill(cr);
        // The slanted line from (-40, -100) to (10, -40) is the visible edge of the overlap. It is
        // stroked after the fill, and patterns drawn by the caller afterwards go over it.
        cairo_move_to(cr, -40, top);
        cairo_line_to(cr, 10, top + 60);
        inkLine(cr, 3.5);
    };
    switch (t.wear.kind) {
        case Wear::None:
            break;
        case Wear::Kimono:
        case Wear::Yukata:
        case Wear::Hanten:
            vshape(a);
            // The three wrapped garments share the front and the sash and differ in the pattern
            // between them. The pattern has to come before the sash, which covers whatever lies
            // from y -56 to -34.
            if (t.wear.kind == Wear::Yukata) {
                for (int i = 0; i < 10; ++i) {
                    const int row = i / 5;  // two rows of five dots
                    // The second row is moved half a step, 20 units, to the right, so the dots are
                    // staggered: the first row starts at x -80 and the second at -60. The rows lie
                    // at y -70 and -30.
                    circlePath(cr, -80 + (i % 5) * 40 + row * 20, top + 30 + row * 40, 6);
                    setColor(cr, b, 0.8);
                    cairo_fill(cr);
                }
            } else if (t.wear.kind == Wear::Hanten) {
                for (int i = 0; i < 4; ++i)
                    line(cr, -100, top + 20 + i * 22, 100, top + 20 + i * 22, 2, darker(a, 0.2));
            } else {
                for (int i = 0; i < 6; ++i)
                    flower(cr, -70 + i * 30, top + 80 - (i % 2) * 20, 9, b, pal::white);
            }
            roundedRect(cr, -100, top + 44, 200, 22, 2);
            // The yukata has a fixed sash colour because its accent is already used for the dots.
            // The other two tie the sash in b.
            ink(cr, t.wear.kind == Wear::Hanten ? b : (t.wear.kind == Wear::Yukata ? hex(0xd8333a) : b), 3);
            break;
        case Wear::Happi:
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            // The two lapels lean towards each other, from 36 at the neck to 20 at the hem. They
            // are wide strokes with round ends, so they reach slightly past both edges.
            line(cr, -36, top, -20, top + 110, 12, b);
            line(cr, 36, top, 20, top + 110, 12, b);
            text(cr, "祭", 56, top + 54, 26, b);
            break;
        case Wear::Apron:
            roundedRect(cr, -56, top + 6, 112, 120, 14);
            ink(cr, a);
            roundedRect(cr, -30, top + 50, 60, 30, 8);
            ink(cr, b, 2.5);
            break;
        case Wear::Fundoshi:
            cairo_move_to(cr, -100, -36);
            cairo_line_to(cr, 100, -36);
            cairo_line_to(cr, 100, -18);
            cairo_line_to(cr, 20, -14);
            cairo_line_to(cr, 10, 6);
            cairo_line_to(cr, -10, 6);
            cairo_line_to(cr, -20, -14);
            cairo_line_to(cr, -100, -18);
            cairo_close_path(cr);
            ink(cr, a, 3);
            break;
        case Wear::Robe:
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 30, top);
                cairo_curve_to(cr, s * 60, top + 30, s * 70, top + 70, s * 60, top + 110);
                inkLine(cr, 6, b);
            }
            break;
        case Wear::Jersey:
        case Wear::Cheer:
            // Both kinds are a plain shirt with a stripe and one large character in the middle,
            // and only the character differs.
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            line(cr, -100, top + 22, 100, top + 22, 8, b);
            text(cr, t.wear.kind == Wear::Cheer ? "V" : "1", 0, top + 62, 34, b);
            break;
        case Wear::Hoodie:
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            roundedRect(cr, -40, top + 56, 80, 40, 10);
            ink(cr, darker(a, 0.1), 3);
            break;
        case Wear::Toga:
            cairo_move_to(cr, -100, top + 10);
            cairo_line_to(cr, 60, top - 4);
            cairo_line_to(cr, 100, top + 30);
            cairo_line_to(cr, 100, 10);
            cairo_line_to(cr, -100, 10);
            cairo_close_path(cr);
            setColor(cr, a);
            cairo_fill(cr);
            cairo_move_to(cr, -60, top + 10);
            cairo_curve_to(cr, 0, top + 40, 40, top + 60, 100, top + 40);
            inkLine(cr, 5, b);
            break;
        case Wear::SpaceSuit:
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            roundedRect(cr, -30, top + 34, 60, 40, 6);
            ink(cr, lighter(b, 0.4), 3);
            for (int i = 0; i < 3; ++i) ball(cr, -14 + i * 14, top + 54, 4, i == 1 ? pal::red : b);
            break;
        case Wear::FireCoat:
        case Wear::Police:
        case Wear::Uniform:
            cairo_rectangle(cr, -100, top, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            // The three coats share the block of colour. The fire coat has a single broad stripe,
            // and the other two get a V-shaped collar with a row of three buttons starting just
            // below its point.
            if (t.wear.kind == Wear::FireCoat) {
                line(cr, -100, top + 50, 100, top + 50, 10, b);
            } else {
                cairo_move_to(cr, -30, top);
                cairo_line_to(cr, 0, top + 30);
                cairo_line_to(cr, 30, top);
                inkLine(cr, 4, b);
                for (int i = 0; i < 3; ++i) ball(cr, 0, top + 44 + i * 18, 5, b);
            }
            break;
        case Wear::Overalls:
            roundedRect(cr, -60, top + 30, 120, 100, 10);
            ink(cr, a);
            // The straps run from the neck to the bib's top corners and end at the points where
            // the buttons are drawn. The buttons come last to cover the ends.
            line(cr, -46, top, -40, top + 36, 8, a);
            line(cr, 46, top, 40, top + 36, 8, a);
            ball(cr, -40, top + 36, 6, b);
            ball(cr, 40, top + 36, 6, b);
            break;
        case Wear::Tutu:
            // Nine balls of radius 18 on a spacing of 24 overlap into a ruffle, in alternating
            // colours. They reach 114 to each side, beyond the 100 of the other garments.
            for (int i = 0; i < 9; ++i) ball(cr, -96 + i * 24, -30, 18, i % 2 ? a : b);
            break;
        case Wear::Dress:
            cairo_rectangle(cr, -100, top + 10, 200, 110);
            setColor(cr, a);
            cairo_fill(cr);
            for (int i = 0; i < 9; ++i) ball(cr, -96 + i * 24, -14, 14, b);
            break;
        case Wear::Haori:
            vshape(a);
            // The triangles are 25 wide and touch each other, with their points at y -18 and their
            // base at 10. They are gathered into one path and filled after the loop, without
            // outlines.
            for (int i = 0; i < 9; ++i) {
                const double x = -100 + i * 25;
                cairo_move_to(cr, x, 10);
                cairo_line_to(cr, x + 12.5, -18);
                cairo_line_to(cr, x + 25, 10);
                cairo_close_path(cr);
            }
            setColor(cr, b);
            cairo_fill(cr);
            break;
        case Wear::FurTunic:
            cairo_move_to(cr, -100, top + 20);
            cairo_line_to(cr, 40, top);
            cairo_line_to(cr, 100, top + 30);
            cairo_line_to(cr, 100, 10);
            cairo_line_to(cr, -100, 10);
            cairo_close_path(cr);
            setColor(cr, a);
            cairo_fill(cr);
            for (int i = 0; i < 7; ++i) {
                ellipsePath(cr, -70 + i * 24, top + 40 + (i % 3) * 18, 8, 6);
                setColor(cr, b);
                cairo_fill(cr);
            }
            break;
        case Wear::Vest:
            // The halves leave an opening that widens from 20 on each side at the neck to 30 at
            // the hem, so whatever is beneath shows through. The accent lines then follow these
            // two inner edges.
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 100, top);
                cairo_line_to(cr, s * 20, top);
                cairo_line_to(cr, s * 30, top + 110);
                cairo_line_to(cr, s * 100, top + 110);
                cairo_close_path(cr);
                setColor(cr, a);
                cairo_fill_preserve(cr);
                inkLine(cr, 3);
            }
            line(cr, -20, top + 2, -30, top + 100, 4, b);
            line(cr, 20, top + 2, 30, top + 100, 4, b);
            break;
        case Wear::Bandages:
            for (int i = 0; i < 4; ++i) {
                // The strip is built under a tilt that alternates in direction, and the tilt is
                // removed before inking. Each strip is inked separately, so lower ones overlap the
                // ones above.
                cairo_save(cr);
                cairo_translate(cr, 0, top + 14 + i * 24);
                cairo_rotate(cr, rad(i % 2 ? -5 : 6));
                roundedRect(cr, -120, -10, 240, 20, 5);
                cairo_restore(cr);
                ink(cr, a, 2.5);
            }
            break;
        case Wear::Belly:
            ellipsePath(cr, 0, -48, 62, 46);
            setColor(cr, a);
            cairo_fill(cr);
            break;
    }
}

// ------------------------------------------------------------------ behind the cat

void drawBack(cairo_t* cr, const Traits& t) {
    const Rgb a = t.back.a, b = t.back.b;
    switch (t.back.kind) {
        case Back::None:
        case Back::Mane:  // drawn with the head
            break;
        case Back::AngelWings:
        case Back::FeatherWings:
            for (int s = -1; s <= 1; s += 2) {
                cairo_save(cr);
                // The shift to the shoulder and the mirroring inside wingShape both depend on s
                // and must agree, or a wing would point into the body. The feather lines that
                // follow are given in the same shifted space.
                cairo_translate(cr, s * 60, -110);
                wingShape(cr, s, 1.0);
                ink(cr, a);
                for (int i = 0; i < 3; ++i) {
                    cairo_move_to(cr, s * (40 + i * 28), -20 - i * 12);
                    cairo_curve_to(cr, s * (60 + i * 28), 0, s * (60 + i * 28), 10, s * (50 + i * 26), 20);
                    inkLine(cr, 2.5, b);
                }
                cairo_restore(cr);
            }
            break;
        case Back::FairyWings:
            for (int s = -1; s <= 1; s += 2) {
                // The upper and lower wing are three quarters opaque, so overlapping parts shine
                // through. Their edges use a darker shade of the wing itself in place of the ink
                // colour, which keeps them light.
                ellipsePath(cr, s * 110, -170, 62, 40);
                setColor(cr, a, 0.75);
                cairo_fill_preserve(cr);
                inkLine(cr, 3, darker(a, 0.3));
                ellipsePath(cr, s * 96, -100, 44, 30);
                setColor(cr, b, 0.75);
                cairo_fill_preserve(cr);
                inkLine(cr, 3, darker(b, 0.3));
            }
            break;
        case Back::BatWings:
            for (int s = -1; s <= 1; s += 2) {
                // The lower edge runs back to the body in three scallops, whose joints lie at
                // (140, -70) and (100, -50) and which end at the root. The straight line up to
                // (150, -190) is the leading edge.
                cairo_move_to(cr, s * 60, -120);
                cairo_line_to(cr, s * 150, -190);
                cairo_curve_to(cr, s * 160, -150, s * 170, -120, s * 180, -100);
                cairo_curve_to(cr, s * 150, -110, s * 150, -90, s * 140, -70);
                cairo_curve_to(cr, s * 120, -90, s * 110, -70, s * 100, -50);
                cairo_curve_to(cr, s * 90, -80, s * 70, -80, s * 60, -80);
                cairo_close_path(cr);
                ink(cr, a);
            }
            break;
        case Back::Cape:
        case Back::RoyalCape:
            cairo_move_to(cr, -80, -110);
            cairo_curve_to(cr, -130, -60, -140, -20, -130, 6);
            cairo_line_to(cr, 130, 6);
            cairo_curve_to(cr, 140, -20, 130, -60, 80, -110);
            cairo_close_path(cr);
            ink(cr, a);
            // The royal cape is the plain one with a fur trim along the hem. Eight spots stand 32
            // apart from -112 to 112, so they are centred on it.
            if (t.back.kind == Back::RoyalCape) {
                roundedRect(cr, -134, -8, 268, 22, 10);
                ink(cr, b);
                for (int i = 0; i < 8; ++i) {
                    ellipsePath(cr, -112 + i * 32, 3, 3, 5);
                    setColor(cr, pal::ink);
                    cairo_fill(cr);
                }
            }
            break;
        case Back::DrumRing:
            circlePath(cr, 0, -190, 178);
            inkLine(cr, 12, hex(0x8a5a30));
            for (int i = 0; i < 8; ++i) {
                // The eight drums are spread over the upper half of the ring, from -180 degrees at
                // the left to almost 0 at the right. Each centre lies on the ring itself, as the
                // same radius of 178 is used for both.
                const double ang = rad(-180 + i * 25.7);
                const double x = std::cos(ang) * 178, y = -190 + std::sin(ang) * 178;
                if (y > -70) continue;
                ellipsePath(cr, x, y, 26, 26);
                ink(cr, a);
                circlePath(cr, x, y, 14);
                ink(cr, b, 2.5);
            }
            break;
        case Back::WindBag:
            cairo_move_to(cr, -150, -100);
            cairo_curve_to(cr, -200, -300, 200, -320, 150, -100);
            cairo_curve_to(cr, 120, -200, -120, -200, -150, -100);
            cairo_close_path(cr);
            ink(cr, a);
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, -60 + i * 60, -250 + std::abs(i - 1) * 16, 14, 0, kPi * 1.5);
                inkLine(cr, 4, b);
            }
            break;
        case Back::Shell:
            ellipsePath(cr, 0, -80, 104, 84);
            ink(cr, a);
            for (int i = -1; i <= 1; ++i) {
                polygonPath(cr, i * 50, -100 + std::abs(i) * 14, 26, 6, 0);
                ink(cr, b, 3);
            }
            break;
        case Back::Umbrella:
            line(cr, 60, -40, 80, -300, 5);
            cairo_move_to(cr, -110, -260);
            cairo_curve_to(cr, -90, -380, 250, -380, 270, -260);
            // The scalloped lower edge is drawn from right to left in four steps of 95, and 270 -
            // 4 * 95 gives -110, exactly where the outline started. Another number of scallops
            // needs another step width.
            for (int i = 0; i < 4; ++i) {
                const double x0 = 270 - i * 95, x1 = x0 - 95;
                cairo_curve_to(cr, x0 - 20, -280, x1 + 20, -280, x1, -260);
            }
            cairo_close_path(cr);
            ink(cr, a);
            // The ribs go from below the top to the three joints between the scallops, at 175, 80
            // and -15. They use the same 95 step as the edge and have to change with it.
            for (int i = 1; i < 4; ++i) line(cr, 80, -340, 270 - i * 95, -262, 2.5);
            ball(cr, 80, -346, 8, b);
            break;
        case Back::Balloons:
            for (int i = 0; i < 3; ++i) {
                const double x = 90 + i * 40, y = -330 + (i % 2) * 50;
                // All strings start at one point, (60, -60), and end at y + 40, the bottom of a
                // balloon with a half height of 40. They are drawn before the balloon so that it
                // covers the end.
                line(cr, 60, -60, x, y + 40, 2, pal::inkSoft);
                ellipsePath(cr, x, y, 34, 40);
                ink(cr, i == 1 ? b : (i == 0 ? a : hex(0xffd25a)));
                shine(cr, x - 12, y - 14, 8, 12, 0.6);
            }
            break;
        case Back::Moon:
            cairo_new_sub_path(cr);
            cairo_arc(cr, -130, -320, 70, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, -100, -340, 60, 2 * kPi, 0);
            setColor(cr, a);
            cairo_fill(cr);
            break;
        case Back::FullMoon:
            circlePath(cr, 0, -190, 190);
            radial(cr, 0, -190, 190, a, b, 0.95, 0.6);
            cairo_fill(cr);
            break;
        case Back::HaloDisc:
        case Back::SunDisc:
            // The kind is tested in the loop condition, so the halo disc gets no rays at all.
            // Sixteen rays at 22.5 degrees fill the circle, and the disc painted afterwards hides
            // their inner round ends.
            for (int i = 0; i < 16 && t.back.kind == Back::SunDisc; ++i) {
                const double ang = rad(i * 22.5);
                cairo_move_to(cr, std::cos(ang) * 150, -200 + std::sin(ang) * 150);
                cairo_line_to(cr, std::cos(ang) * 205, -200 + std::sin(ang) * 205);
                inkLine(cr, 9, b);
            }
            circlePath(cr, 0, -200, 150);
            // The sun is brightest in the middle in a lighter shade of a, while the halo disc goes
            // from b to a.
            radial(cr, 0, -200, 150, t.back.kind == Back::SunDisc ? lighter(a, 0.2) : b, a);
            cairo_fill(cr);
            break;
        case Back::Bubbles:
        case Back::Stars:
        case Back::SakuraPetals:
        case Back::Germs: {
            // The scatter depends on the cat's own pattern seed, so it belongs to the cat and does
            // not change with the order in which cats are drawn. The offset keeps this sequence
            // apart from one started with the bare seed.
            Rng rng(static_cast<std::uint64_t>(t.patternSeed) + 5);
            for (int i = 0; i < 9; ++i) {
                const double side = (i % 2) ? 1 : -1;
                // The pieces alternate between left and right and stay 120 to 175 from the middle,
                // which keeps them clear of the body. The three numbers are drawn in the order x,
                // y, r; swapping them would change the picture of every cat that uses this gear.
                const double x = side * rng.range(120, 175), y = rng.range(-330, -40), r = rng.range(10, 22);
                if (t.back.kind == Back::Bubbles) {
                    circlePath(cr, x, y, r);
                    setColor(cr, a, 0.35);
                    cairo_fill_preserve(cr);
                    inkLine(cr, 2.5, darker(a, 0.2));
                    shine(cr, x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.18, 0.9);
                } else if (t.back.kind == Back::Stars) {
                    starPath(cr, x, y, r, r * 0.45, 5);
                    ink(cr, i % 3 ? a : b, 2.5);
                } else if (t.back.kind == Back::SakuraPetals) {
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    // The petals take one more random number than the other kinds, so from the
                    // second piece on their positions differ from those of, say, stars with the
                    // same seed.
                    cairo_rotate(cr, rng.range(0, 6.28));
                    ellipsePath(cr, 0, 0, r * 0.6, r * 0.9);
                    ink(cr, i % 2 ? a : b, 2);
                    cairo_restore(cr);
                } else {
                    polygonPath(cr, x, y, r, 7);
                    ink(cr, i % 2 ? a : b, 2.5);
                    for (int k = 0; k < 5; ++k) {
                        // Five spikes start on the circle around the seven-sided body and stick
                        // out by 7.
                        const double ang = rad(k * 72);
                        line(cr, x + std::cos(ang) * r, y + std::sin(ang) * r, x + std::cos(ang) * (r + 7),
                             y + std::sin(ang) * (r + 7), 2.5);
                    }
                }
            }
            break;
        }
        case Back::Fireworks:
            for (int k = 0; k < 2; ++k) {
                const double cx = k ? 140 : -140, cy = k ? -300 : -250;
                for (int i = 0; i < 12; ++i) {
                    // Twelve rays go from 16 to 52 units, leaving the centre open, and alternate
                    // in colour. The two bursts have different heights so that they do not look
                    // mirrored.
                    const double ang = rad(i * 30);
                    line(cr, cx + std::cos(ang) * 16, cy + std::sin(ang) * 16, cx + std::cos(ang) * 52,
                         cy + std::sin(ang) * 52, 5, i % 2 ? a : b);
                }
            }
            break;
        case Back::GhostFlames:
            for (int s = -1; s <= 1; s += 2) {
                // Only the position depends on s. The flame's own offsets are the same on both
                // sides, so both flames lean the same way and are not mirror images.
                const double x = s * 150, y = -200;
                cairo_move_to(cr, x, y - 40);
                cairo_curve_to(cr, x + 30, y - 10, x + 26, y + 24, x, y + 26);
                cairo_curve_to(cr, x - 26, y + 24, x - 30, y - 4, x, y - 40);
                setColor(cr, a, 0.75);
                cairo_fill_preserve(cr);
                inkLine(cr, 2.5, darker(a, 0.3));
                ellipsePath(cr, x, y + 8, 10, 12);
                setColor(cr, b, 0.9);
                cairo_fill(cr);
            }
            break;
        case Back::Hagoromo:
            cairo_move_to(cr, -170, -60);
            cairo_curve_to(cr, -160, -260, 160, -260, 170, -60);
            cairo_curve_to(cr, 150, -220, -150, -220, -170, -60);
            cairo_close_path(cr);
            setColor(cr, a, 0.8);
            cairo_fill_preserve(cr);
            inkLine(cr, 3, darker(a, 0.2));
            break;
        case Back::TreasureBag:
            cairo_move_to(cr, 40, -120);
            cairo_curve_to(cr, 60, -200, 200, -220, 200, -120);
            cairo_curve_to(cr, 200, -40, 140, -10, 100, -30);
            cairo_close_path(cr);
            ink(cr, a);
            line(cr, 60, -150, 120, -170, 5, b);
            break;
        case Back::Bamboo:
            line(cr, -150, 0, -140, -360, 8, a);
            // Twigs come off the stalk 60 apart, and a paper strip hangs from each. Every other
            // strip is moved 10 to the right, and the colours alternate between b and a fixed one.
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, -144, -120 - i * 60);
                cairo_curve_to(cr, -110, -140 - i * 60, -80, -130 - i * 60, -60, -110 - i * 60);
                inkLine(cr, 6, a);
                roundedRect(cr, -110 + (i % 2) * 10, -110 - i * 60, 16, 40, 2);
                ink(cr, i % 2 ? b : hex(0xff8fb1), 2);
            }
            break;
    }
}

// ------------------------------------------------------------------ held things

void drawHeld(cairo_t* cr, const Traits& t) {
    const Rgb a = t.held.a, b = t.held.b;
    // Most held things are built around this point, so changing it moves them together. A few
    // large ones that stand in front of the body or reach across it use fixed coordinates in part
    // or entirely and would not follow.
    const double x = 0, y = -58;  // between the paws
    switch (t.held.kind) {
        case Held::None:
            break;
        case Held::Fish:
            cairo_save(cr);
            // The fish has its own origin and a tilt of 20 degrees anticlockwise. The tail starts
            // at 40, inside the body's half length of 44, so the two join without a gap.
            cairo_translate(cr, 20, y);
            cairo_rotate(cr, rad(-20));
            ellipsePath(cr, 0, 0, 44, 20);
            ink(cr, a);
            cairo_move_to(cr, 40, 0);
            cairo_line_to(cr, 66, -18);
            cairo_line_to(cr, 66, 18);
            cairo_close_path(cr);
            ink(cr, b);
            ball(cr, -24, -4, 4, pal::ink);
            cairo_restore(cr);
            break;
        case Held::Heart:
            heartPath(cr, x, y, 70);
            ink(cr, a);
            shine(cr, x - 14, y - 8, 8, 5, 0.6);
            break;
        case Held::ChocoBox:
            roundedRect(cr, x - 40, y - 30, 80, 58, 6);
            ink(cr, a);
            // The two ribbons cross on the lid. The bow sits on the upper edge and is drawn after
            // them to cover the upright one's end.
            line(cr, x, y - 30, x, y + 28, 7, b);
            line(cr, x - 40, y, x + 40, y, 7, b);
            bow(cr, x, y - 32, 16, b, darker(b, 0.2));
            break;
        case Held::HeartBox:
            heartPath(cr, x, y, 80);
            ink(cr, a);
            line(cr, x - 34, y - 12, x + 34, y - 12, 6, b);
            bow(cr, x + 20, y - 14, 14, b, lighter(a, 0.3));
            break;
        case Held::StarWand:
        case Held::Wand:
            // Thin rods are drawn twice: a dark stroke of 6 and a light one of 3 over it leave 1.5
            // of outline on each side. The star follows because it has to cover the rod's end.
            line(cr, x - 20, y + 20, x + 40, y - 90, 6, pal::ink);
            line(cr, x - 20, y + 20, x + 40, y - 90, 3, pal::white);
            starPath(cr, x + 44, y - 98, 24, 11, 5);
            ink(cr, a);
            break;
        case Held::Club:
            cairo_move_to(cr, x - 10, y + 30);
            cairo_line_to(cr, x + 40, y - 110);
            cairo_line_to(cr, x + 70, y - 100);
            cairo_line_to(cr, x + 10, y + 34);
            cairo_close_path(cr);
            ink(cr, a);
            // The studs move 8 right and 18 up each time, following the club's lean so that they
            // stay on it.
            for (int i = 0; i < 4; ++i) ball(cr, x + 34 + i * 8, y - 40 - i * 18, 4, hex(0xdde2ea));
            break;
        case Held::Palette:
            ellipsePath(cr, x + 10, y, 48, 34);
            ink(cr, a);
            {
                // The block limits the array's lifetime to this case. Without it, the later case
                // labels would jump past its initialisation, which C++ does not allow.
                const Rgb dots[] = {pal::red, pal::blue, pal::yellow, pal::green};
                for (int i = 0; i < 4; ++i) ball(cr, x - 16 + i * 18, y - 12 + (i % 2) * 8, 7, dots[i]);
            }
            line(cr, x + 30, y + 10, x + 70, y - 60, 5, hex(0xb87a44));
            break;
        case Held::SoccerBall:
        case Held::Baseball:
            ball(cr, x, y + 4, 34, a);
            if (t.held.kind == Held::SoccerBall) {
                polygonPath(cr, x, y + 4, 12, 5);
                setColor(cr, b);
                cairo_fill(cr);
                // The seams start 12 from the ball's centre, where the dark patch ends, and stop
                // at 30, a little inside the edge at 34.
                for (int i = 0; i < 5; ++i) {
                    const double ang = rad(-90 + i * 72);
                    line(cr, x + std::cos(ang) * 12, y + 4 + std::sin(ang) * 12, x + std::cos(ang) * 30,
                         y + 4 + std::sin(ang) * 30, 3, b);
                }
            } else {
                // Each seam is a piece of a circle whose centre lies outside the ball, 40 to the
                // side. With radius 30 it comes within 10 of the middle, and the second arc is the
                // mirror image of the first.
                cairo_arc(cr, x - 40, y + 4, 30, rad(-50), rad(50));
                inkLine(cr, 3, b);
                cairo_arc(cr, x + 40, y + 4, 30, rad(130), rad(230));
                inkLine(cr, 3, b);
            }
            break;
        case Held::Book:
        case Held::Diploma:
        case Held::Letter:
            if (t.held.kind == Held::Diploma) {
                roundedRect(cr, x - 50, y - 14, 100, 28, 12);
                ink(cr, a);
                line(cr, x, y - 14, x, y + 14, 7, b);
            } else if (t.held.kind == Held::Letter) {
                // The flap is an open V from the upper corners to just below the middle, stroked
                // without a fill. The heart seal covers its point.
                roundedRect(cr, x - 44, y - 28, 88, 56, 4);
                ink(cr, a);
                cairo_move_to(cr, x - 44, y - 28);
                cairo_line_to(cr, x, y + 4);
                cairo_line_to(cr, x + 44, y - 28);
                inkLine(cr, 3);
                heartPath(cr, x, y + 2, 18);
                setColor(cr, b);
                cairo_fill(cr);
            } else {
                roundedRect(cr, x - 48, y - 34, 96, 66, 6);
                ink(cr, a);
                roundedRect(cr, x - 42, y - 28, 40, 54, 3);
                ink(cr, b, 2.5);
                roundedRect(cr, x + 2, y - 28, 40, 54, 3);
                ink(cr, b, 2.5);
            }
            break;
        case Held::Shaku:
            roundedRect(cr, x - 10, y - 80, 20, 110, 6);
            ink(cr, a);
            break;
        case Held::Fan:
        case Held::Uchiwa:
            if (t.held.kind == Held::Uchiwa) {
                line(cr, x + 20, y + 20, x + 40, y - 40, 6, hex(0xb87a44));
                circlePath(cr, x + 48, y - 64, 34);
                ink(cr, a);
                circlePath(cr, x + 48, y - 64, 16);
                setColor(cr, b);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, x + 10, y + 10);
                // The arc starts with a line from the pivot, since cairo joins it to the current
                // point, and closing the path gives the other straight edge. The ribs span the
                // same range: -150 + 4 * 27.5 is -40, so the outer two lie on the edges.
                cairo_arc(cr, x + 10, y + 10, 70, rad(-150), rad(-40));
                cairo_close_path(cr);
                ink(cr, a);
                for (int i = 0; i < 5; ++i) {
                    const double ang = rad(-150 + i * 27.5);
                    line(cr, x + 10, y + 10, x + 10 + std::cos(ang) * 70, y + 10 + std::sin(ang) * 70, 2, b);
                }
            }
            break;
        case Held::Sword:
        case Held::Katana:
            // The blade is outlined by drawing it twice, 10 wide in ink and 5 in its own colour.
            // The guard crosses it near the lower end, followed by the grip, whose colour is the
            // only difference between the two kinds.
            line(cr, x - 30, y + 30, x + 60, y - 110, 10, pal::ink);
            line(cr, x - 30, y + 30, x + 60, y - 110, 5, a);
            line(cr, x - 30, y + 10, x - 4, y + 26, 9, b);
            line(cr, x - 46, y + 54, x - 26, y + 22, 8,
                 t.held.kind == Held::Katana ? hex(0x3a3a48) : hex(0x8a5a30));
            break;
        case Held::Marshmallow:
            roundedRect(cr, x - 46, y - 40, 92, 76, 14);
            // The bag is half transparent and keeps its path for the outline. The sweets are drawn
            // over it in full colour.
            setColor(cr, b, 0.5);
            cairo_fill_preserve(cr);
            inkLine(cr, 3);
            for (int i = 0; i < 3; ++i) {
                roundedRect(cr, x - 36 + i * 24, y - 20 + (i % 2) * 10, 22, 26, 8);
                ink(cr, a, 2.5);
            }
            break;
        case Held::Microphone:
            line(cr, x + 10, y + 20, x + 30, y - 40, 10, a);
            ball(cr, x + 36, y - 56, 18, hex(0xd8dde4));
            line(cr, x + 24, y - 56, x + 48, y - 56, 2, pal::ink);
            break;
        case Held::EasterEgg:
            ellipsePath(cr, x, y, 30, 38);
            ink(cr, a);
            cairo_save(cr);
            // The egg's path is built a second time because ink used up the first. As a clip it
            // cuts the zigzag lines, which start 40 from the middle, at the shell's half width of
            // 30.
            ellipsePath(cr, x, y, 30, 38);
            cairo_clip(cr);
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, x - 40, y + i * 16);
                for (int k = 0; k < 8; ++k)
                    cairo_line_to(cr, x - 40 + k * 10 + 5, y + i * 16 + ((k % 2) ? -6 : 6));
                inkLine(cr, 4, b);
            }
            cairo_restore(cr);
            break;
        case Held::Basket:
            // The handle is stroked before the basket, so its two ends disappear behind the body.
            cairo_arc(cr, x, y - 10, 40, kPi, 2 * kPi);
            inkLine(cr, 6, darker(a, 0.2));
            roundedRect(cr, x - 50, y - 14, 100, 50, 10);
            ink(cr, a);
            for (int i = 0; i < 4; ++i)
                line(cr, x - 44, y - 4 + i * 11, x + 44, y - 4 + i * 11, 2, darker(a, 0.25));
            roundedRect(cr, x - 40, y - 24, 80, 16, 6);
            ink(cr, b, 2.5);
            break;
        case Held::Shuriken:
            starPath(cr, x, y, 34, 10, 4, -45);
            ink(cr, a);
            circlePath(cr, x, y, 6);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            break;
        case Held::Koban:
            ellipsePath(cr, x, y - 6, 30, 44);
            // The gradient spans y - 50 to y + 38, exactly the coin's height of 44 above and below
            // its centre at y - 6.
            linearV(cr, y - 50, y + 38, lighter(a, 0.4), a);
            cairo_fill_preserve(cr);
            inkLine(cr, kLw);
            for (int i = 0; i < 4; ++i) line(cr, x - 16, y - 30 + i * 14, x + 16, y - 30 + i * 14, 2, b);
            break;
        case Held::Staff:
        case Held::Scepter:
        case Held::Cane:
        case Held::Broom:
        case Held::BugNet:
        case Held::Halberd:
        case Held::Hose:
        case Held::Sparkler: {
            // The long and the short things share one shaft and differ in where it ends: at y -
            // 180 for the tall ones and y - 70 for the hose and the sparkler. The heads below are
            // placed from tipX and tipY and follow that choice.
            const bool tall = t.held.kind != Held::Sparkler && t.held.kind != Held::Hose;
            const double tipX = x + 70, tipY = tall ? y - 180 : y - 70;
            line(cr, x - 40, y + 60, tipX, tipY, 10, pal::ink);
            line(cr, x - 40, y + 60, tipX, tipY, 5, a);
            // The second switch adds the part that makes each of these things recognisable. It
            // works on the whole enum, so the empty default is there for the kinds that do not
            // reach this place.
            switch (t.held.kind) {
                case Held::Staff:
                    ball(cr, tipX, tipY, 10, b);
                    ball(cr, x - 40, y + 60, 10, b);
                    break;
                case Held::Scepter:
                    ball(cr, tipX, tipY, 16, b);
                    // The crown is 34 wide and about 21 high, so its base is about 11 above the
                    // tip and rests inside the ball of radius 16.
                    drawCrown(cr, tipX, tipY - 22, 34, pal::red);
                    break;
                case Held::Cane:
                    // The hook is an upper half circle with its centre 16 to the left, so that its
                    // right end falls exactly on the tip of the shaft.
                    cairo_arc(cr, tipX - 16, tipY, 16, kPi, 2 * kPi);
                    inkLine(cr, 8, a);
                    break;
                case Held::Broom:
                    // The bristles are at the lower end of the shaft, so the broom is held with
                    // its head down, unlike the net and the halberd.
                    cairo_move_to(cr, x - 40, y + 60);
                    cairo_line_to(cr, x - 90, y + 100);
                    cairo_line_to(cr, x - 60, y + 120);
                    cairo_close_path(cr);
                    ink(cr, b);
                    break;
                case Held::BugNet:
                    circlePath(cr, tipX, tipY - 20, 34);
                    setColor(cr, b, 0.6);
                    cairo_fill_preserve(cr);
                    inkLine(cr, 3);
                    break;
                case Held::Halberd:
                    cairo_move_to(cr, tipX - 10, tipY + 10);
                    cairo_curve_to(cr, tipX - 40, tipY - 10, tipX - 30, tipY - 50, tipX, tipY - 60);
                    cairo_curve_to(cr, tipX + 10, tipY - 30, tipX + 20, tipY - 10, tipX - 10, tipY + 10);
                    ink(cr, a);
                    break;
                case Held::Hose:
                    roundedRect(cr, tipX - 12, tipY - 20, 24, 30, 5);
                    ink(cr, b);
                    for (int i = 0; i < 3; ++i) {
                        ellipsePath(cr, tipX + 20 + i * 14, tipY - 26 - i * 12, 8, 5);
                        setColor(cr, hex(0x7cc6fe), 0.8);
                        cairo_fill(cr);
                    }
                    break;
                case Held::Sparkler:
                    for (int i = 0; i < 10; ++i) {
                        const double ang = rad(i * 36);
                        line(cr, tipX, tipY, tipX + std::cos(ang) * 26, tipY + std::sin(ang) * 26, 3, b);
                    }
                    break;
                default:
                    break;
            }
            break;
        }
        case Held::Carnation:
        case Held::Bouquet:
        case Held::Sunflower:
            line(cr, x, y + 30, x + 10, y - 40, 5, hex(0x5aa848));
            // All three share the stem. In the bouquet the paper is inked after the five flowers
            // and the stem, so it wraps around them; the single flowers get seven petals, and only
            // the sunflower has a fixed centre colour.
            if (t.held.kind == Held::Bouquet) {
                for (int i = 0; i < 5; ++i)
                    flower(cr, x - 24 + i * 14, y - 50 - (i % 2) * 18, 14, a, pal::white);
                cairo_move_to(cr, x - 26, y - 30);
                cairo_line_to(cr, x + 26, y - 30);
                cairo_line_to(cr, x + 6, y + 30);
                cairo_line_to(cr, x - 6, y + 30);
                cairo_close_path(cr);
                ink(cr, pal::white, 3);
            } else {
                flower(cr, x + 10, y - 52, 28, a,
                       t.held.kind == Held::Sunflower ? hex(0x7a4a2e) : darker(a, 0.2), 7);
            }
            break;
        case Held::Tub:
        case Held::Teacup:
        case Held::Cardboard:
            // These sit in front of the lower body.
            if (t.held.kind == Held::Teacup) {
                // These three ignore the held point and use fixed coordinates, as they must be
                // wide enough to hide the lower body: 220 for the cup, 224 for the box and 160 for
                // the tub. They all end near y 8 to 10.
                cairo_move_to(cr, -110, -70);
                cairo_line_to(cr, 110, -70);
                cairo_curve_to(cr, 110, 0, 60, 10, 0, 10);
                cairo_curve_to(cr, -60, 10, -110, 0, -110, -70);
                cairo_close_path(cr);
                ink(cr, a);
                cairo_arc(cr, 116, -40, 22, -kPi / 2, kPi / 2);
                inkLine(cr, 8, a);
                line(cr, -100, -56, 100, -56, 6, b);
                ellipsePath(cr, 0, 14, 80, 10);
                ink(cr, a);
            } else if (t.held.kind == Held::Cardboard) {
                cairo_rectangle(cr, -112, -78, 224, 88);
                ink(cr, a);
                // The open flaps lean outwards and share the box's upper edge at -78. They are
                // inked after the front, so their lower line covers that edge.
                cairo_move_to(cr, -112, -78);
                cairo_line_to(cr, -136, -110);
                cairo_line_to(cr, -80, -110);
                cairo_line_to(cr, -60, -78);
                cairo_close_path(cr);
                ink(cr, b);
                cairo_move_to(cr, 112, -78);
                cairo_line_to(cr, 136, -110);
                cairo_line_to(cr, 80, -110);
                cairo_line_to(cr, 60, -78);
                cairo_close_path(cr);
                ink(cr, b);
                line(cr, -40, -40, 40, -40, 3, darker(a, 0.3));
                text(cr, "みかん", 0, -20, 22, darker(a, 0.45));
            } else {
                cairo_move_to(cr, -80, -50);
                cairo_line_to(cr, 80, -50);
                cairo_line_to(cr, 70, 8);
                cairo_line_to(cr, -70, 8);
                cairo_close_path(cr);
                ink(cr, a);
                line(cr, -76, -30, 76, -30, 4, b);
                line(cr, -72, -8, 72, -8, 4, b);
            }
            break;
        case Held::JamJar:
            roundedRect(cr, x - 30, y - 30, 60, 64, 12);
            ink(cr, a);
            roundedRect(cr, x - 34, y - 44, 68, 18, 6);
            ink(cr, b);
            roundedRect(cr, x - 20, y - 10, 40, 26, 4);
            ink(cr, pal::white, 2.5);
            break;
        case Held::Ladle:
            line(cr, x - 20, y + 30, x + 40, y - 80, 6, b);
            ellipsePath(cr, x - 26, y + 38, 22, 14);
            ink(cr, a);
            break;
        case Held::Bindle:
            line(cr, x - 40, y + 50, x + 80, y - 120, 7, hex(0x8a5a30));
            circlePath(cr, x + 84, y - 130, 34);
            ink(cr, a);
            // The print has two rows of two open curls, 20 apart in both directions: i / 2 gives
            // the row and i % 2 the column. Each curl is stroked at once so that the arcs are not
            // joined.
            for (int i = 0; i < 4; ++i) {
                const int row = i / 2;  // a knot of two by two
                cairo_arc(cr, x + 74 + (i % 2) * 20, y - 140 + row * 20, 6, 0, kPi * 1.4);
                inkLine(cr, 3, b);
            }
            break;
        case Held::Guitar:
            cairo_save(cr);
            // The instrument is drawn upright around the middle of its lower body and then tilted
            // as a whole. The neck goes first so that the body covers its lower end, and the
            // strings come last and run across both.
            cairo_translate(cr, x + 4, y - 4);
            cairo_rotate(cr, rad(-35));
            roundedRect(cr, -8, -130, 16, 100, 4);
            ink(cr, b);
            ellipsePath(cr, 0, 0, 46, 38);
            ellipsePath(cr, 0, -40, 34, 28);
            ink(cr, a);
            circlePath(cr, 0, -16, 12);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            for (int i = -1; i <= 1; ++i) line(cr, i * 4, -130, i * 4, 20, 1.2, pal::white);
            cairo_restore(cr);
            break;
        case Held::TsukimiDango:
            cairo_move_to(cr, x - 50, y + 30);
            cairo_line_to(cr, x + 50, y + 30);
            cairo_line_to(cr, x + 40, y + 10);
            cairo_line_to(cr, x - 40, y + 10);
            cairo_close_path(cr);
            ink(cr, b);
            // The pyramid has rows of three, two and one. Each row starts 15 further right, half
            // the spacing of 30, so its balls rest above the gaps, and the single top ball is
            // centred on x.
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i < 3 - row; ++i)
                    ball(cr, x - 30 + row * 15 + i * 30, y - 4 - row * 24, 14, a);
            break;
        case Held::Dango:
            line(cr, x - 10, y + 50, x + 30, y - 90, 4, hex(0xb87a44));
            {
                // The colours are listed from the bottom up. The balls follow the skewer's lean, 9
                // right and 30 up each, and as their radius is 16 they overlap by 2. The braces
                // keep the array inside this case.
                const Rgb dango[] = {a, pal::white, b};
                for (int i = 0; i < 3; ++i) ball(cr, x + 2 + i * 9, y + 8 - i * 30, 16, dango[i]);
            }
            break;
        case Held::Baton:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rad(-30));
            roundedRect(cr, -12, -50, 24, 100, 10);
            ink(cr, a);
            line(cr, -12, 0, 12, 0, 8, b);
            cairo_restore(cr);
            break;
        case Held::MagicLamp:
            ellipsePath(cr, x, y, 46, 22);
            ink(cr, a);
            cairo_move_to(cr, x + 40, y - 6);
            cairo_curve_to(cr, x + 70, y - 10, x + 80, y - 30, x + 90, y - 34);
            inkLine(cr, 9, a);
            ellipsePath(cr, x, y - 20, 16, 8);
            ink(cr, b, 3);
            break;
        case Held::Cookie:
            circlePath(cr, x, y, 36);
            ink(cr, a);
            for (int i = 0; i < 6; ++i) {
                // Row and column come from one counter: i / 3 and i % 3. The chips stand 18 apart
                // in rows 22 apart.
                const int row = i / 3;  // two rows of three chips
                ball(cr, x - 18 + (i % 3) * 18, y - 12 + row * 22, 4.5, b);
            }
            break;
        case Held::Carrot:
            cairo_move_to(cr, x - 18, y - 40);
            cairo_line_to(cr, x + 18, y - 40);
            cairo_line_to(cr, x, y + 40);
            cairo_close_path(cr);
            ink(cr, a);
            // The step is 1 here, not 2, so there is also a middle leaf pointing straight up
            // between the two slanted ones.
            for (int s = -1; s <= 1; ++s) line(cr, x, y - 42, x + s * 14, y - 70, 5, b);
            break;
        case Held::Shield:
            cairo_move_to(cr, x - 44, y - 50);
            cairo_line_to(cr, x + 44, y - 50);
            cairo_curve_to(cr, x + 46, y, x + 30, y + 30, x, y + 44);
            cairo_curve_to(cr, x - 30, y + 30, x - 46, y, x - 44, y - 50);
            cairo_close_path(cr);
            ink(cr, a);
            starPath(cr, x, y - 8, 20, 9, 5);
            ink(cr, b, 2.5);
            break;
        case Held::Pillow:
            cairo_move_to(cr, x - 56, y - 30);
            cairo_curve_to(cr, x - 20, y - 40, x + 20, y - 40, x + 56, y - 30);
            cairo_curve_to(cr, x + 62, y, x + 62, y + 10, x + 56, y + 30);
            cairo_curve_to(cr, x + 20, y + 40, x - 20, y + 40, x - 56, y + 30);
            cairo_curve_to(cr, x - 62, y + 10, x - 62, y, x - 56, y - 30);
            cairo_close_path(cr);
            ink(cr, a);
            for (int i = 0; i < 3; ++i) {
                starPath(cr, x - 28 + i * 28, y - 4 + (i % 2) * 12, 7, 3, 5);
                setColor(cr, b);
                cairo_fill(cr);
            }
            break;
        case Held::CandyBag:
            roundedRect(cr, x - 22, y - 60, 44, 100, 6);
            ink(cr, a);
            for (int i = 0; i < 3; ++i) line(cr, x - 18, y - 40 + i * 30, x + 18, y - 50 + i * 30, 5, b);
            break;
        case Held::Present:
            roundedRect(cr, x - 40, y - 30, 80, 64, 6);
            ink(cr, a);
            line(cr, x, y - 30, x, y + 34, 8, b);
            line(cr, x - 40, y, x + 40, y, 8, b);
            bow(cr, x, y - 34, 18, b, darker(b, 0.2));
            break;
        case Held::Bone:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rad(-25));
            roundedRect(cr, -44, -9, 88, 18, 9);
            ink(cr, a, 3);
            for (int s = -1; s <= 1; s += 2) {
                ball(cr, s * 46, -10, 12, a);
                ball(cr, s * 46, 10, 12, a);
            }
            cairo_restore(cr);
            break;
        case Held::Drumsticks:
            for (int s = -1; s <= 1; s += 2) {
                line(cr, s * 40, y + 20, s * 70, y - 80, 7, a);
                ball(cr, s * 70, y - 84, 11, b);
            }
            break;
        case Held::Soba:
            cairo_move_to(cr, x - 56, y - 24);
            cairo_line_to(cr, x + 56, y - 24);
            cairo_curve_to(cr, x + 54, y + 16, x + 30, y + 30, x, y + 30);
            cairo_curve_to(cr, x - 30, y + 30, x - 54, y + 16, x - 56, y - 24);
            cairo_close_path(cr);
            ink(cr, a);
            // The noodles form an ellipse as wide as the bowl's opening, centred on its rim. They
            // cover the straight upper edge, and the chopsticks are laid on top.
            ellipsePath(cr, x, y - 24, 56, 12);
            ink(cr, b, 3);
            line(cr, x - 10, y - 30, x + 60, y - 90, 4, hex(0xb87a44));
            line(cr, x, y - 30, x + 70, y - 84, 4, hex(0xb87a44));
            break;
        case Held::Mallet:
            line(cr, x - 10, y + 30, x + 30, y - 50, 9, b);
            cairo_save(cr);
            cairo_translate(cr, x + 40, y - 70);
            cairo_rotate(cr, rad(30));
            roundedRect(cr, -40, -22, 80, 44, 14);
            ink(cr, a);
            cairo_restore(cr);
            break;
        case Held::Whistle:
            roundedRect(cr, x - 24, y - 14, 48, 28, 10);
            ink(cr, a);
            circlePath(cr, x - 10, y, 6);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            line(cr, x + 20, y - 10, x + 50, y - 70, 3, b);
            break;
        case Held::Lantern:
            line(cr, x + 10, y - 70, x + 50, y - 140, 5, hex(0x8a5a30));
            ellipsePath(cr, x, y - 24, 34, 44);
            ink(cr, a);
            for (int i = 0; i < 4; ++i)
                line(cr, x - 30, y - 50 + i * 16, x + 30, y - 50 + i * 16, 2, darker(a, 0.2));
            // The two end caps are inked after the paper body and its ribs so that they cover its
            // upper and lower ends.
            roundedRect(cr, x - 20, y - 74, 40, 10, 3);
            ink(cr, b, 2.5);
            roundedRect(cr, x - 20, y + 16, 40, 10, 3);
            ink(cr, b, 2.5);
            break;
        case Held::Branch:
            // The branch reaches from -150 to 150, right across the cat, and follows only the held
            // point's height. Its three leaves are placed the same way.
            cairo_move_to(cr, -150, y - 40);
            cairo_curve_to(cr, -60, y - 60, 60, y - 50, 150, y - 70);
            inkLine(cr, 12, a);
            for (int i = 0; i < 3; ++i) {
                ellipsePath(cr, -120 + i * 110, y - 74 - (i % 2) * 10, 18, 9);
                ink(cr, b, 2.5);
            }
            break;
        case Held::Cracker:
            cairo_move_to(cr, x - 20, y + 30);
            cairo_line_to(cr, x + 30, y - 50);
            cairo_line_to(cr, x + 50, y - 30);
            cairo_close_path(cr);
            ink(cr, a);
            // The streamers leave the open end at (x + 46, y - 46) and fan out from -80 to 30
            // degrees in steps of 22. They alternate between the accent colour and blue.
            for (int i = 0; i < 6; ++i) {
                const double ang = rad(-80 + i * 22);
                line(cr, x + 46, y - 46, x + 46 + std::cos(ang) * 40, y - 46 + std::sin(ang) * 40, 3,
                     i % 2 ? b : pal::blue);
            }
            break;
        case Held::Omamori:
            roundedRect(cr, x - 22, y - 32, 44, 62, 8);
            ink(cr, a);
            text(cr, "守", x, y, 24, b);
            break;
        case Held::RayGun:
            roundedRect(cr, x - 30, y - 20, 70, 26, 10);
            ink(cr, a);
            roundedRect(cr, x - 26, y, 18, 30, 4);
            ink(cr, a);
            ball(cr, x + 44, y - 7, 9, b);
            break;
        case Held::Hammer:
        case Held::Wrench:
            // Both kinds have the same drawing, a handle and a block at its upper end, and differ
            // only in the colours given by the traits.
            line(cr, x - 20, y + 30, x + 30, y - 60, 9, b);
            roundedRect(cr, x + 6, y - 86, 56, 26, 6);
            ink(cr, a);
            break;
        case Held::Chestnut:
            cairo_move_to(cr, x, y - 40);
            cairo_curve_to(cr, x + 40, y - 20, x + 40, y + 30, x, y + 30);
            cairo_curve_to(cr, x - 40, y + 30, x - 40, y - 20, x, y - 40);
            ink(cr, a);
            ellipsePath(cr, x, y + 18, 26, 10);
            setColor(cr, b);
            cairo_fill(cr);
            break;
        case Held::SakeBottle:
            cairo_move_to(cr, x - 12, y - 70);
            cairo_line_to(cr, x + 12, y - 70);
            cairo_curve_to(cr, x + 14, y - 40, x + 40, y - 30, x + 40, y + 10);
            cairo_curve_to(cr, x + 40, y + 34, x - 40, y + 34, x - 40, y + 10);
            cairo_curve_to(cr, x - 40, y - 30, x - 14, y - 40, x - 12, y - 70);
            cairo_close_path(cr);
            ink(cr, a);
            text(cr, "酒", x, y + 4, 24, b);
            break;
        case Held::Box:
            roundedRect(cr, x - 40, y - 30, 80, 60, 6);
            ink(cr, a);
            break;
        case Held::Tanzaku:
            roundedRect(cr, x - 14, y - 50, 28, 86, 3);
            ink(cr, a, 3);
            text(cr, "願", x, y - 8, 20, b);
            break;
        case Held::Kendama:
            roundedRect(cr, x - 8, y - 50, 16, 80, 5);
            ink(cr, b);
            ball(cr, x + 36, y - 80, 18, a);
            line(cr, x, y - 50, x + 34, y - 64, 1.5, pal::ink);
            break;
    }
}

// ------------------------------------------------------------------ seasons

void drawSeasonEmblem(cairo_t* cr, int month, double cx, double cy, double size) {
    // The size is the full width, and the shapes below are built from half of it, so an emblem can
    // be scaled without touching them. Most use flat colours and no outline, since they have to be
    // readable at 24 units on a collar.
    const double r = size / 2;
    // Some cases change the line width and cap, and all of them change the colour. Saving the
    // state keeps this from the caller. The path is not part of what is saved, so each case has to
    // use up its own.
    cairo_save(cr);
    // The months 1 to 11 have their own case. The default stands for December, but it also catches
    // any other number, so a month outside the range gives a snowflake rather than nothing.
    switch (month) {
        case 1:  // first sunrise
            circlePath(cr, cx, cy, r * 0.8);
            setColor(cr, hex(0xe8403a));
            cairo_fill(cr);
            break;
        case 2:  // hearts
            heartPath(cr, cx, cy + r * 0.1, size * 0.95);
            setColor(cr, hex(0xf0506e));
            cairo_fill(cr);
            break;
        case 3:  // peach blossom
        case 4:  // cherry blossom
            // The two blossoms share a shape and differ in shade. Petals of 0.42 r at 0.45 r from
            // the centre reach 0.87 r and overlap. They are one path and one fill, so no edges
            // show between them.
            for (int i = 0; i < 5; ++i) {
                const double a = rad(-90 + i * 72);
                circlePath(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.42);
            }
            setColor(cr, month == 3 ? hex(0xff7aa2) : hex(0xffb8cc));
            cairo_fill(cr);
            circlePath(cr, cx, cy, r * 0.2);
            setColor(cr, hex(0xffe070));
            cairo_fill(cr);
            break;
        case 5:  // young leaf
            cairo_move_to(cr, cx - r * 0.8, cy + r * 0.6);
            cairo_curve_to(cr, cx - r, cy - r * 0.6, cx + r * 0.2, cy - r, cx + r * 0.8, cy - r * 0.8);
            cairo_curve_to(cr, cx + r * 0.8, cy, cx + r * 0.2, cy + r * 0.8, cx - r * 0.8, cy + r * 0.6);
            setColor(cr, hex(0x5cbf6b));
            cairo_fill(cr);
            break;
        case 6:  // rain
            cairo_move_to(cr, cx, cy - r);
            cairo_curve_to(cr, cx + r * 0.9, cy, cx + r * 0.7, cy + r * 0.9, cx, cy + r * 0.9);
            cairo_curve_to(cr, cx - r * 0.7, cy + r * 0.9, cx - r * 0.9, cy, cx, cy - r);
            setColor(cr, hex(0x4d8df6));
            cairo_fill(cr);
            break;
        case 7:  // the star festival
            starPath(cr, cx, cy, r, r * 0.45, 5);
            setColor(cr, hex(0xffc21a));
            cairo_fill(cr);
            break;
        case 8:  // fireworks
            // Eight rays are collected and stroked once. They start at a quarter of the radius,
            // which leaves the centre open. The width follows the size: at 24 it is 3.36.
            for (int i = 0; i < 8; ++i) {
                const double a = rad(i * 45);
                cairo_move_to(cr, cx + std::cos(a) * r * 0.25, cy + std::sin(a) * r * 0.25);
                cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
            }
            setColor(cr, hex(0xff5a8a));
            cairo_set_line_width(cr, size * 0.14);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            break;
        case 9:  // moon
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.3, r * 0.75, 2 * kPi, 0);
            setColor(cr, hex(0xf2b520));
            cairo_fill(cr);
            break;
        case 10:  // pumpkin
            // Three overlapping ellipses filled as one path give the ribbed outline. The stem is
            // filled afterwards in its own colour, over their upper edge.
            for (int i = -1; i <= 1; ++i) ellipsePath(cr, cx + i * r * 0.45, cy + r * 0.1, r * 0.5, r * 0.75);
            setColor(cr, hex(0xf58a2a));
            cairo_fill(cr);
            cairo_rectangle(cr, cx - r * 0.1, cy - r * 0.9, r * 0.2, r * 0.35);
            setColor(cr, hex(0x5a8a3a));
            cairo_fill(cr);
            break;
        case 11:  // maple leaf
            starPath(cr, cx, cy, r, r * 0.5, 5);
            setColor(cr, hex(0xe8503a));
            cairo_fill(cr);
            break;
        default:  // snowflake
            // Three lines through the centre, 60 degrees apart, make the six arms, as each runs
            // the full diameter. The round caps go slightly beyond the radius.
            for (int i = 0; i < 3; ++i) {
                const double a = rad(i * 60);
                cairo_move_to(cr, cx - std::cos(a) * r, cy - std::sin(a) * r);
                cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
            }
            setColor(cr, hex(0x5ab0f0));
            cairo_set_line_width(cr, size * 0.13);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

}  // namespace bake::art::cat
