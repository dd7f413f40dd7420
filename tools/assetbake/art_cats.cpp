// The 271 cats: each is drawn once as a set of parts (body, head, ears,
// paws, tail, eyes, gear), which become its sprite sheet and armature; the
// collection picture is the same parts composed in the resting pose.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>

#include "art_cat.h"
#include "art_internal.h"

namespace bake::art {
namespace {

using namespace cat;

// Turns each cat in the manifest into pictures, an armature with movements, and a collection
// picture. Traits derived from the catalogue position and name steer the drawing helpers, which
// paint parts in cat-space coordinates; each part is kept as a layer holding its picture and
// centre, stored under a role name. A fixed bone plan refers to those roles, so the armature
// builder and the still composer both read the same layers and agree on positions and depth.
// Drawing uses cairo's y-down axis while layers and bones use y up, and the sign changes where a
// layer is made and again where it is composed. Cats are baked in parallel, and a per-thread scale
// lets callers ask for larger parts.
constexpr double kPi = std::numbers::pi;
double rad(double degrees) {
    return degrees * kPi / 180.0;
}

// The month each limited cat's season starts, by catalogue index.
int seasonOf(int index) {
    // Built once on first use and then only read, so the parallel workers can share it. The keys
    // are the cat's own catalogue index, not the index of its base form.
    static const std::map<int, int> months = {
        {4, 1},    {13, 1},   {22, 1},   {31, 1},   {36, 2},   {37, 2},   {40, 2},   {49, 2},   {58, 3},
        {67, 3},   {76, 3},   {85, 3},   {88, 3},   {89, 4},   {94, 4},   {103, 4},  {112, 4},  {121, 4},
        {130, 4},  {139, 5},  {148, 5},  {157, 6},  {166, 6},  {171, 6},  {172, 7},  {175, 7},  {184, 7},
        {193, 8},  {202, 8},  {211, 8},  {220, 8},  {223, 9},  {224, 9},  {229, 9},  {232, 10}, {233, 10},
        {238, 10}, {247, 10}, {250, 10}, {251, 10}, {256, 10}, {259, 11}, {260, 12}, {265, 12}, {268, 4},
    };
    // An index that is not in the table gives 0, meaning no season; drawCatArt draws a badge only
    // for a month above 0, and addExtras tests the same way.
    const auto it = months.find(index);
    return it == months.end() ? 0 : it->second;
}

// Strokes and uses up the current path, so a caller that needs the shape again must rebuild it.
// Ink colour, width and round joins and caps stay set on the context afterwards.
void inkStroke(cairo_t* cr, double lw = kLine) {
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// ------------------------------------------------------------------ shapes

void headPath(cairo_t* cr) {
    // Starts at the top centre and runs clockwise; cairo's y grows downward, so -96 is the crown
    // and 96 the chin. The left half repeats the right with x negated, so a change on one side
    // needs its mirror on the other. The head is about 248 wide and 192 tall around the origin.
    cairo_move_to(cr, 0, -96);
    cairo_curve_to(cr, 72, -96, 122, -62, 124, 8);
    cairo_curve_to(cr, 126, 68, 74, 96, 0, 96);
    cairo_curve_to(cr, -74, 96, -126, 68, -124, 8);
    cairo_curve_to(cr, -122, -62, -72, -96, 0, -96);
    cairo_close_path(cr);
}

// Unlike the head, the body is not centred on its origin: it stands on y = 0 and rises to y =
// -140. The belly, the markings and the layer offset in drawCatArt all count on the ground being
// at 0.
void bodyPath(cairo_t* cr) {
    cairo_move_to(cr, 0, -140);
    cairo_curve_to(cr, 62, -140, 94, -84, 92, -38);
    cairo_curve_to(cr, 90, -6, 54, 0, 0, 0);
    cairo_curve_to(cr, -54, 0, -90, -6, -92, -38);
    cairo_curve_to(cr, -94, -84, -62, -140, 0, -140);
    cairo_close_path(cr);
}

bool whitePaws(Pattern p) {
    return p == Pattern::Hachiware || p == Pattern::Van || p == Pattern::Calico || p == Pattern::Patches ||
           p == Pattern::Cow;
}

// The order of the tests is the priority: gloves hide whatever the coat would give, then the
// dark-pawed patterns, then the light-pawed ones, and a plain coat comes last. Front paws and legs
// both ask here, so they match.
Rgb pawColour(const Traits& t) {
    if (t.gloves) return t.paw;
    if (t.pattern == Pattern::Siamese || t.pattern == Pattern::Panda) return t.mark;
    if (whitePaws(t.pattern)) return t.belly;
    return t.base;
}

// Patches and spots are placed by the cat's own seed, so every cat differs.
void patches(cairo_t* cr, const Traits& t, Rgb colour, int count, double spreadX, double spreadY, double cy,
             double rMin, double rMax, std::uint64_t salt) {
    // The same cat and salt always give the same patches, so repeated bakes agree. The salt
    // separates the layers of one cat: a product of 500 with salts 11 and 12 seeds 511 and 512, so
    // the two colours on a calico body do not land on the same places. Head calls use salts 1 to
    // 5, body calls 11 to 16.
    Rng rng(static_cast<std::uint64_t>(t.patternSeed * 1000) + salt);
    setColor(cr, colour);
    for (int i = 0; i < count; ++i) {
        // The order of the random draws is part of the result: x, y, angle, rx, then ry. Adding or
        // moving a draw shifts the numbers after it and changes the coat of the cats that use
        // this.
        const double x = rng.range(-spreadX, spreadX), y = cy + rng.range(-spreadY, spreadY);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, kPi));
        const double rx = rng.range(rMin, rMax), ry = rx * rng.range(0.6, 1.0);
        // A blobby patch: an ellipse with a bump.
        ellipsePath(cr, 0, 0, rx, ry);
        // The bump lies off centre and reaches 0.5 + 0.6 = 1.1 rx along the long axis, a little
        // past the main ellipse, which breaks up the regular oval.
        ellipsePath(cr, rx * 0.5, ry * 0.3, rx * 0.6, ry * 0.6);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Scatters count marks in a box of half-size spreadX by spreadY around (0, cy), seeded as in
// patches. Nothing keeps marks apart or inside the shape: they may overlap, and the caller's clip
// trims those that cross the outline.
void spots(cairo_t* cr, const Traits& t, int count, double spreadX, double spreadY, double cy, double r,
           bool rosettes, std::uint64_t salt) {
    Rng rng(static_cast<std::uint64_t>(t.patternSeed * 1000) + salt);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(-spreadX, spreadX), y = cy + rng.range(-spreadY, spreadY);
        // With r = 9 the radius runs from 6.3 to 10.8.
        const double rr = r * rng.range(0.7, 1.2);
        if (rosettes) {
            // A leopard's rosette: a warm centre in a broken dark ring.
            circlePath(cr, x, y, rr * 0.8);
            setColor(cr, darker(t.base, 0.12));
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k) {
                // The three arcs start 2.1 radians apart, each shifted by up to 0.5, and span 1.5.
                // Between neighbours that leaves from about 0.1 to 1.1 radians before the round
                // caps, so the ring looks broken in a different way on each spot.
                const double a0 = rng.range(0, 0.5) + k * 2.1;
                // The path must be empty here, because cairo_arc draws a straight line from any
                // current point to the start of the arc. The fill above and the stroke at the end
                // of each pass see to that.
                cairo_arc(cr, x, y, rr, a0, a0 + 1.5);
                setColor(cr, t.mark);
                cairo_set_line_width(cr, rr * 0.45);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
        } else {
            ellipsePath(cr, x, y, rr, rr * 0.8);
            setColor(cr, t.mark);
            cairo_fill(cr);
        }
    }
}

// Tabby stripes: short arcs bending around the shape.
void stripes(cairo_t* cr, Rgb colour, double width, const std::vector<std::array<double, 6>>& curves) {
    // Each row holds a start point, one control point and an end point, as x, y pairs. The colour,
    // width and round cap are set once and serve the whole list.
    setColor(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& c : curves) {
        cairo_move_to(cr, c[0], c[1]);
        // The single control point is used for both handles of the cubic curve, which pulls the
        // stripe towards it without reaching it.
        cairo_curve_to(cr, c[2], c[3], c[2], c[3], c[4], c[5]);
        cairo_stroke(cr);
    }
}

// ------------------------------------------------------------------ parts

void drawHead(cairo_t* cr, const Traits& t) {
    // Drop shadow onto the body, then the head itself.
    quickShadow(cr, headPath, 0, 6, 0.18);
    // The path is built three times in this function, because cairo_fill, cairo_clip and
    // cairo_stroke each use it up.
    headPath(cr);
    setColor(cr, t.base);
    cairo_fill(cr);

    // From here to the matching restore, markings are clipped to the head, so stripes and patches
    // may start outside it. The top stripes begin at y = -98 or -100, past the crown at -96, so
    // that they meet the outline without a gap.
    cairo_save(cr);
    headPath(cr);
    cairo_clip(cr);
    const bool bold = t.pattern == Pattern::Tiger;
    switch (t.pattern) {
        case Pattern::Tabby:
        case Pattern::Tiger:
            // Tabby and tiger share the same seven curves; a tiger gets them wider, 11 against 8,
            // and two extra stripes on the brow.
            stripes(cr, t.mark, bold ? 11 : 8,
                    {{-26, -98, -28, -76, -22, -56},
                     {0, -100, 0, -76, 0, -50},
                     {26, -98, 28, -76, 22, -56},
                     {-128, -6, -110, -4, -92, 4},
                     {-128, 18, -112, 20, -96, 26},
                     {128, -6, 110, -4, 92, 4},
                     {128, 18, 112, 20, 96, 26}});
            if (bold) stripes(cr, t.mark, 10, {{-90, -80, -70, -66, -60, -50}, {90, -80, 70, -66, 60, -50}});
            break;
        case Pattern::Calico:
            ellipsePath(cr, -78, -62, 66, 52);
            setColor(cr, t.mark);
            cairo_fill(cr);
            ellipsePath(cr, 84, -74, 56, 44);
            setColor(cr, t.third);
            cairo_fill(cr);
            break;
        case Pattern::Tortie:
            // Two passes with their own salts: the third colour is painted over the mark colour,
            // with fewer and smaller patches.
            patches(cr, t, t.mark, 5, 110, 60, -20, 22, 40, 1);
            patches(cr, t, t.third, 3, 110, 60, -30, 18, 30, 2);
            break;
        case Pattern::Siamese: {
            // The mask is solid at the muzzle, still 0.9 at 0.55 of the radius, and fades to
            // nothing at 92 units. The fade hides the edge of the ellipse at the sides, which is
            // 104 wide from its centre.
            cairo_pattern_t* mask = cairo_pattern_create_radial(0, 26, 0, 0, 26, 92);
            cairo_pattern_add_color_stop_rgba(mask, 0, t.mark.r, t.mark.g, t.mark.b, 1);
            cairo_pattern_add_color_stop_rgba(mask, 0.55, t.mark.r, t.mark.g, t.mark.b, 0.9);
            cairo_pattern_add_color_stop_rgba(mask, 1, t.mark.r, t.mark.g, t.mark.b, 0);
            cairo_set_source(cr, mask);
            // The context holds its own reference to the source pattern, so dropping ours here
            // does not end the gradient before the fill.
            cairo_pattern_destroy(mask);
            ellipsePath(cr, 0, 30, 104, 80);
            cairo_fill(cr);
            break;
        }
        case Pattern::Hachiware:
            // The light area is everything below an upside-down V: its peak is at (0, -58) between
            // the eyes and its arms sweep out to y = 40 at the sides. The corners at x = 140 and y
            // = 110 lie outside the head and are clipped off.
            cairo_move_to(cr, -140, 110);
            cairo_line_to(cr, -140, 40);
            cairo_curve_to(cr, -60, 40, -20, -10, 0, -58);
            cairo_curve_to(cr, 20, -10, 60, 40, 140, 40);
            cairo_line_to(cr, 140, 110);
            cairo_close_path(cr);
            setColor(cr, t.belly);
            cairo_fill(cr);
            break;
        case Pattern::Van:
            // Stepping by 2 visits only -1 and 1, the left and right sides. The same loop is used
            // for mirrored pairs throughout the drawing code.
            for (int s = -1; s <= 1; s += 2) {
                ellipsePath(cr, s * 70, -70, 74, 50);
                setColor(cr, t.mark);
                cairo_fill(cr);
            }
            break;
        case Pattern::Patches:
        case Pattern::Cow:
            patches(cr, t, t.mark, t.pattern == Pattern::Cow ? 3 : 2, 100, 50, -40, 28, 46, 3);
            break;
        case Pattern::Panda:
            for (int s = -1; s <= 1; s += 2) {
                cairo_save(cr);
                // The patch sits 4 units below the eye's centre and has radii of 32 by 40, so a
                // dark rim shows even around the largest eye, which is 20 by 23.
                cairo_translate(cr, s * kEyeX, kEyeY + 4);
                cairo_rotate(cr, rad(s * -25));
                ellipsePath(cr, 0, 0, 32, 40);
                // In cairo the path is not part of the saved state, so restoring undoes the tilt
                // and keeps the ellipse, which is filled afterwards.
                cairo_restore(cr);
                setColor(cr, t.mark);
                cairo_fill(cr);
            }
            break;
        case Pattern::Spots:
            spots(cr, t, 14, 100, 60, -24, 7, false, 4);
            break;
        case Pattern::Leopard:
            spots(cr, t, 12, 100, 60, -24, 9, true, 5);
            break;
        case Pattern::Solid:
            break;
    }
    // The light muzzle.
    if (t.pattern != Pattern::Hachiware && t.pattern != Pattern::Siamese) {
        // The two halves overlap around the middle and are filled as one path, so the 0.85 opacity
        // is not applied twice there. Hachiware already has a light lower face, and on a Siamese
        // this would cover the dark mask.
        for (int s = -1; s <= 1; s += 2) ellipsePath(cr, s * 18, 38, 28, 22);
        setColor(cr, t.belly, 0.85);
        cairo_fill(cr);
    }
    // Ends the clip before the outline is drawn; with the clip still on, the outer half of the ink
    // line would be cut away.
    cairo_restore(cr);

    headPath(cr);
    inkStroke(cr);
    // A soft top light.
    ellipsePath(cr, -40, -62, 38, 16);
    setColor(cr, pal::white, 0.22);
    cairo_fill(cr);

    // Nose and mouth.
    if (t.hollowMouth) {
        // A hollow mouth is one dark hole that takes the place of both the nose and the smile.
        ellipsePath(cr, 0, 40, 12, 9);
        setColor(cr, hex(0x4a2e22));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, -9, 20);
        cairo_curve_to(cr, -9, 16, 9, 16, 9, 20);
        cairo_curve_to(cr, 9, 24, 3, 29, 0, 29);
        cairo_curve_to(cr, -3, 29, -9, 24, -9, 20);
        cairo_close_path(cr);
        fillStroke(cr, t.nose, pal::ink, 2.5);
        // A short line drops from the nose to (0, 34), and the two halves of the smile meet at
        // that same point. Moving the nose means moving this join as well.
        cairo_move_to(cr, 0, 29);
        cairo_line_to(cr, 0, 34);
        cairo_move_to(cr, -20, 36);
        cairo_curve_to(cr, -16, 44, -4, 44, 0, 34);
        cairo_curve_to(cr, 4, 44, 16, 44, 20, 36);
        inkStroke(cr, 3);
    }
    if (t.whiskers) {
        setColor(cr, pal::ink, 0.75);
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Each side fans out three whiskers: the first rises from y = 20 to 10, the last falls
        // from 40 to 42. They end at x = 138, some 14 units outside the head, so they must come
        // after the clip has ended.
        for (int s = -1; s <= 1; s += 2)
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, s * 84, 20 + i * 10);
                cairo_line_to(cr, s * 138, 10 + i * 16);
            }
        cairo_stroke(cr);
    }
}

// The order matches the pictures eyes0, eyes1 and eyes2, and so the display numbers 0, 1 and 2
// that the movements switch between.
enum class EyePose { Open, Blink, Happy };

// Draws both eyes in head coordinates. Blink and Happy are plain ink curves whatever the eye
// style; the styles only change the Open pose. The left eye takes iris and the right iris2, so the
// two can differ.
void drawEyes(cairo_t* cr, const Traits& t, EyePose pose) {
    for (int s = -1; s <= 1; s += 2) {
        const double x = s * kEyeX, y = kEyeY;
        const Rgb iris = s < 0 ? t.iris : t.iris2;
        // Narrow eyes look the same open as in a blink, so blinking makes no visible change on
        // such a cat.
        if (pose == EyePose::Blink || (pose == EyePose::Open && t.eyes == Eyes::Narrow)) {
            cairo_move_to(cr, x - 16, y);
            cairo_curve_to(cr, x - 8, y + 8, x + 8, y + 8, x + 16, y);
            inkStroke(cr, 4.5);
            continue;
        }
        if (pose == EyePose::Happy) {
            cairo_move_to(cr, x - 16, y + 6);
            // The handles lie above the ends, which bows the curve upward: its ends are at y + 6
            // and its middle reaches y - 6. The blink above bends the other way, down to y + 6.
            cairo_curve_to(cr, x - 8, y - 10, x + 8, y - 10, x + 16, y + 6);
            inkStroke(cr, 5);
            continue;
        }
        const double rx = t.eyes == Eyes::Sparkle ? 20 : 17, ry = t.eyes == Eyes::Sparkle ? 23 : 20;
        // Hollow eyes are dark openings without iris, highlight or outline, so this pass skips the
        // rest.
        if (t.eyes == Eyes::Hollow) {
            ellipsePath(cr, x, y, 14, 18);
            setColor(cr, hex(0x3a2218));
            cairo_fill(cr);
            continue;
        }
        // The save limits the lid clips below to the painting of this eye; its outline is drawn
        // after the restore.
        cairo_save(cr);
        ellipsePath(cr, x, y, rx, ry);
        if (t.eyes == Eyes::Sleepy) {
            cairo_clip(cr);
            // A second clip narrows the first, so only the part of the eye from 2 units above its
            // centre downward is painted, as if the upper lid hung halfway.
            cairo_rectangle(cr, x - rx - 2, y - 2, 2 * rx + 4, ry + 4);
            cairo_clip(cr);
            cairo_new_path(cr);
        } else if (t.eyes == Eyes::Fierce) {
            cairo_clip(cr);
            // The top edge slants: it is 14 units down at the side towards the nose and 2 at the
            // outer side, which gives the frown. The lid line drawn later uses the same two
            // numbers, and they have to stay in step.
            cairo_move_to(cr, x - rx - 4, y - ry + (s < 0 ? 2 : 14));
            cairo_line_to(cr, x + rx + 4, y - ry + (s < 0 ? 14 : 2));
            cairo_line_to(cr, x + rx + 4, y + ry + 4);
            cairo_line_to(cr, x - rx - 4, y + ry + 4);
            cairo_close_path(cr);
            cairo_clip(cr);
            cairo_new_path(cr);
        }
        ellipsePath(cr, x, y, rx, ry);
        // The light centre of the iris lies 0.35 ry below the middle, so the eye glows from below
        // and darkens under the lid.
        radial(cr, x, y + ry * 0.35, ry * 1.1, lighter(iris, 0.25), darker(iris, 0.25));
        cairo_fill(cr);
        ellipsePath(cr, x, y + 1, rx * 0.52, ry * 0.66);
        setColor(cr, hex(0x2a1e1a));
        cairo_fill(cr);
        // The large highlight is at the upper left of both eyes, not mirrored, as if one lamp lit
        // them. The smaller one opposite reuses the white already set.
        circlePath(cr, x - rx * 0.34, y - ry * 0.38, rx * 0.3);
        setColor(cr, pal::white);
        cairo_fill(cr);
        circlePath(cr, x + rx * 0.32, y + ry * 0.34, rx * 0.13);
        cairo_fill(cr);
        if (t.eyes == Eyes::Sparkle) {
            starPath(cr, x + rx * 0.3, y - ry * 0.45, rx * 0.28, rx * 0.1, 4, 0);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Outline and lid.
        if (t.eyes == Eyes::Sleepy) {
            cairo_move_to(cr, x - rx - 2, y - 1);
            cairo_line_to(cr, x + rx + 2, y - 1);
            inkStroke(cr, 4.5);
            cairo_arc(cr, x, y, rx, 0, kPi);
            inkStroke(cr, 3);
        } else if (t.eyes == Eyes::Fierce) {
            cairo_move_to(cr, x - rx - 3, y - ry + (s < 0 ? 2 : 14));
            cairo_line_to(cr, x + rx + 3, y - ry + (s < 0 ? 14 : 2));
            inkStroke(cr, 5);
        } else {
            ellipsePath(cr, x, y, rx, ry);
            inkStroke(cr, 3);
        }
    }
}

void drawBlush(cairo_t* cr) {
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, s * 80, 0, 24, 13);
        // The colour fades out at 24 units, the half-width of the cheek, so the sides of the
        // ellipse have no visible edge.
        radial(cr, s * 80, 0, 24, hex(0xff7a9a), hex(0xff9ab2), 0.75, 0.0);
        cairo_fill(cr);
        // Three short slanted strokes, 9 units apart, are collected in one path and stroked
        // together; they lean the same way on both cheeks.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, s * 80 + i * 9 - 3, 5);
            cairo_line_to(cr, s * 80 + i * 9 + 3, -5);
        }
        setColor(cr, hex(0xe8506e), 0.8);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// One ear in a 64 x 64 frame, centred; `side` -1 is the cat's left on screen.
void drawEar(cairo_t* cr, const Traits& t, int side) {
    // The ear starts with the coat colour and the pattern may replace it. A calico is the one case
    // where the two ears differ: the mark colour on the left and the third colour on the right.
    Rgb outer = t.base;
    if (t.pattern == Pattern::Siamese || t.pattern == Pattern::Panda || t.pattern == Pattern::Van)
        outer = t.mark;
    if (t.pattern == Pattern::Calico) outer = side < 0 ? t.mark : t.third;
    if (t.pattern == Pattern::Hachiware) outer = t.base;
    cairo_save(cr);
    cairo_translate(cr, 32, 34);
    switch (t.ears) {
        case Ears::Round:
            circlePath(cr, 0, 0, 22);
            fillStroke(cr, outer, pal::ink, kLine);
            circlePath(cr, 0, 2, 11);
            setColor(cr, t.pattern == Pattern::Panda ? lighter(outer, 0.2) : t.earInner);
            cairo_fill(cr);
            break;
        case Ears::Droopy:
            cairo_rotate(cr, rad(side * 40));
            cairo_move_to(cr, -24, -10);
            cairo_curve_to(cr, -20, -24, 20, -24, 24, -10);
            cairo_curve_to(cr, 26, 10, 10, 22, 0, 24);
            cairo_curve_to(cr, -10, 22, -26, 10, -24, -10);
            cairo_close_path(cr);
            fillStroke(cr, outer, pal::ink, kLine);
            break;
        case Ears::Pointy:
        case Ears::Wolf: {
            const bool wolf = t.ears == Ears::Wolf;
            // Positive angles turn clockwise on screen, so side -1 gives the left ear -18 degrees,
            // or -10 for a wolf, and tips it outward; the right ear gets the opposite.
            cairo_rotate(cr, rad(side * (wolf ? 10 : 18)));
            // Half-width and tip height for the two shapes: a wolf's ear is narrower and taller,
            // 44 by 52 units against 52 by 49. The inner ear and the stripe are worked out from
            // these, so they follow a change.
            const double w = wolf ? 22 : 26, top = wolf ? -30 : -27;
            cairo_move_to(cr, -w, 22);
            cairo_curve_to(cr, -w * 0.8, 0, -6, top, 0, top);
            cairo_curve_to(cr, 6, top, w * 0.8, 0, w, 22);
            cairo_curve_to(cr, w * 0.4, 26, -w * 0.4, 26, -w, 22);
            cairo_close_path(cr);
            fillStroke(cr, outer, pal::ink, kLine);
            cairo_move_to(cr, -w * 0.55, 20);
            cairo_curve_to(cr, -w * 0.4, 4, -4, top + 10, 0, top + 10);
            cairo_curve_to(cr, 4, top + 10, w * 0.4, 4, w * 0.55, 20);
            cairo_close_path(cr);
            setColor(cr, t.earInner);
            cairo_fill(cr);
            if (t.pattern == Pattern::Tabby || t.pattern == Pattern::Tiger) {
                cairo_move_to(cr, -w * 0.7, 8);
                cairo_line_to(cr, -w * 0.45, 10);
                setColor(cr, t.mark);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            break;
        }
    }
    cairo_restore(cr);
}

// A front paw in a 64 x 64 frame (the cat's left on screen; the right is its mirror).
void drawPaw(cairo_t* cr, const Traits& t) {
    const Rgb colour = pawColour(t);
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    ellipsePath(cr, 0, 0, 23, 26);
    fillStroke(cr, colour, pal::ink, kLine);
    if (t.gloves) {
        ellipsePath(cr, -6, -8, 8, 6);
        setColor(cr, pal::white, 0.4);
        cairo_fill(cr);
        // The cuff covers the lower end of the paw, y = 14 to 26, where an ungloved paw has its
        // toe lines.
        roundedRect(cr, -20, 14, 40, 12, 5);
        fillStroke(cr, pal::white, pal::ink, 3);
    } else {
        // Two lines starting from the lower edge are enough to split the paw into three toes.
        for (int i = -1; i <= 1; i += 2) {
            cairo_move_to(cr, i * 7, 26);
            cairo_line_to(cr, i * 7, 14);
        }
        inkStroke(cr, 3);
        ellipsePath(cr, 0, -4, 9, 7);
        setColor(cr, pal::white, 0.28);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawLeg(cairo_t* cr, const Traits& t) {
    ellipsePath(cr, 0, 0, 30, 18);
    fillStroke(cr, pawColour(t), pal::ink, kLine);
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, i * 9, 18);
        cairo_line_to(cr, i * 9, 8);
    }
    inkStroke(cr, 3);
}

void tailPath(cairo_t* cr, const Traits& t) {
    // From the root on the body (0, 0) out and up to the tip.
    cairo_move_to(cr, 0, 0);
    // Each branch ends at its own tip point. drawTail repeats both points to place the tuft or
    // arrow, so a new curve end has to be entered there too.
    if (t.shortTail) {
        cairo_curve_to(cr, 30, 6, 54, -10, 56, -34);
    } else {
        cairo_curve_to(cr, 56, 8, 86, -40, 74, -90);
        cairo_curve_to(cr, 68, -114, 54, -124, 44, -128);
    }
}

void drawTail(cairo_t* cr, const Traits& t) {
    const double w = t.bushyTail ? 36 : 24;
    tailPath(cr, t);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, pal::ink);
    // The outline comes from stroking the same curve twice: first in ink, wider by two line
    // widths, then in the coat colour at width w. That leaves one line width of ink on each side.
    // The preserve calls keep the path for the next pass.
    cairo_set_line_width(cr, w + 2 * kLine);
    cairo_stroke_preserve(cr);
    setColor(cr, t.pattern == Pattern::Siamese || t.pattern == Pattern::Van ? t.mark : t.base);
    cairo_set_line_width(cr, w);
    cairo_stroke_preserve(cr);
    if (t.pattern == Pattern::Tabby || t.pattern == Pattern::Tiger || t.pattern == Pattern::Calico ||
        t.pattern == Pattern::Leopard || t.pattern == Pattern::Spots) {
        const double dashes[] = {7, 13};
        cairo_set_dash(cr, dashes, 2, 4);
        setColor(cr, t.pattern == Pattern::Calico ? t.third : t.mark);
        cairo_stroke_preserve(cr);
        // Goes back to a solid line; the dash would otherwise carry over to later strokes on this
        // context, such as the outline of the tuft or arrow.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // The last preserving stroke leaves the tail curve in the path. Without this reset it would
    // become part of the tuft or arrow and be filled and outlined with it.
    cairo_new_path(cr);
    // These are the end points of the two curves in tailPath.
    const double tipX = t.shortTail ? 56 : 44, tipY = t.shortTail ? -34 : -128;
    if (t.tuftTail) {
        circlePath(cr, tipX, tipY, 20);
        // With a mane the tuft takes the mane's colour, so the two match; otherwise it takes the
        // mark colour. The arrow below follows devil horns in the same way.
        fillStroke(cr, t.back.kind == Back::Mane ? t.back.a : t.mark, pal::ink, kLine);
    }
    if (t.arrowTail) {
        cairo_move_to(cr, tipX - 4, tipY - 30);
        cairo_line_to(cr, tipX + 22, tipY + 4);
        cairo_line_to(cr, tipX - 18, tipY + 6);
        cairo_close_path(cr);
        fillStroke(cr, t.hat.kind == Hat::DevilHorns ? t.hat.a : t.mark, pal::ink, kLine);
    }
}

void drawBody(cairo_t* cr, const Traits& t) {
    bodyPath(cr);
    setColor(cr, t.base);
    cairo_fill(cr);
    // Coat markings, belly and clothes are all painted inside this clip. The outline comes after
    // the restore, so it lies on top of the clothes and keeps its full width.
    cairo_save(cr);
    bodyPath(cr);
    cairo_clip(cr);
    switch (t.pattern) {
        case Pattern::Tabby:
        case Pattern::Tiger: {
            const double w = t.pattern == Pattern::Tiger ? 11 : 8;
            stripes(cr, t.mark, w,
                    {{-96, -100, -78, -96, -64, -84},
                     {-98, -70, -80, -66, -66, -56},
                     {-96, -40, -80, -36, -70, -28},
                     {96, -100, 78, -96, 64, -84},
                     {98, -70, 80, -66, 66, -56},
                     {96, -40, 80, -36, 70, -28}});
            break;
        }
        case Pattern::Calico:
            patches(cr, t, t.mark, 2, 70, 30, -80, 26, 40, 11);
            patches(cr, t, t.third, 1, 70, 30, -70, 22, 32, 12);
            break;
        case Pattern::Tortie:
            patches(cr, t, t.mark, 4, 80, 40, -70, 18, 34, 13);
            break;
        case Pattern::Patches:
        case Pattern::Cow:
            patches(cr, t, t.mark, 2, 80, 40, -80, 26, 44, 14);
            break;
        case Pattern::Panda:
            // The band runs from y = -150 to -90, and the body starts at -140, so the top 50 units
            // of the body turn dark.
            roundedRect(cr, -120, -150, 240, 60, 20);
            setColor(cr, t.mark);
            cairo_fill(cr);
            break;
        case Pattern::Siamese:
            linearV(cr, -140, 0, t.base, mix(t.base, t.mark, 0.35));
            // Painting without a path fills the whole clip, here the body, with the gradient. It
            // ends at the ground in the coat colour mixed with 35 percent of the mark colour.
            cairo_paint(cr);
            break;
        case Pattern::Spots:
            spots(cr, t, 10, 80, 50, -70, 7, false, 15);
            break;
        case Pattern::Leopard:
            spots(cr, t, 9, 80, 50, -70, 9, true, 16);
            break;
        default:
            break;
    }
    // Belly.
    if (t.pattern != Pattern::Siamese) {
        // Hachiware gets a larger light belly, 60 by 52 in radius instead of 48 by 40. A Siamese
        // has none, so its gradient stays whole.
        ellipsePath(cr, 0, -38, t.pattern == Pattern::Hachiware ? 60 : 48,
                    t.pattern == Pattern::Hachiware ? 52 : 40);
        setColor(cr, t.belly, 0.92);
        cairo_fill(cr);
    }
    // Clothes are drawn over the belly and are cut to the body's shape; gear that sticks out
    // belongs in a layer of its own, as the neck, back and held pictures do.
    drawWear(cr, t);
    cairo_restore(cr);
    bodyPath(cr);
    inkStroke(cr);
}

void drawShadow(cairo_t* cr) {
    ellipsePath(cr, 0, 0, 118, 16);
    radial(cr, 0, 0, 118, pal::black, pal::black, 0.28, 0.0);
    cairo_fill(cr);
}

void drawAura(cairo_t* cr) {
    circlePath(cr, 0, 0, 200);
    radial(cr, 0, 0, 200, hex(0xfff3a0), hex(0xffd60a), 0.75, 0.0);
    cairo_fill(cr);
    // Twelve rays stand 30 degrees apart. Each is a thin triangle from radius 120 to 196, about 19
    // units wide at its base, since 0.08 radians either way at 120 is close to 9.6. They are
    // filled together over the glow.
    for (int i = 0; i < 12; ++i) {
        const double a = rad(i * 30);
        cairo_move_to(cr, std::cos(a - 0.08) * 120, std::sin(a - 0.08) * 120);
        cairo_line_to(cr, std::cos(a) * 196, std::sin(a) * 196);
        cairo_line_to(cr, std::cos(a + 0.08) * 120, std::sin(a + 0.08) * 120);
        cairo_close_path(cr);
    }
    setColor(cr, hex(0xfff7c0), 0.45);
    cairo_fill(cr);
}

void drawSpark(cairo_t* cr) {
    boltPath(cr, 0, 0, 54);
    fillStroke(cr, pal::yellow, pal::ink, 3);
    twinklePath(cr, 16, -20, 9);
    setColor(cr, pal::white);
    cairo_fill(cr);
}

void drawMedal(cairo_t* cr) {
    // The ribbon ends come first so that the disc covers their upper corners.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 4, -4);
        cairo_line_to(cr, s * 14, 24);
        cairo_line_to(cr, s * 4, 20);
        cairo_close_path(cr);
        fillStroke(cr, pal::red, pal::ink, 2.5);
    }
    circlePath(cr, 0, -10, 17);
    // The gradient runs over the exact height of the disc, whose centre is at -10 and radius 17:
    // from -27 to 7.
    linearV(cr, -27, 7, hex(0xfff1a0), hex(0xf2b520));
    cairo_fill_preserve(cr);
    inkStroke(cr, 3);
    cairo_move_to(cr, -8, -10);
    cairo_line_to(cr, 8, -10);
    cairo_move_to(cr, 0, -18);
    cairo_line_to(cr, 0, -2);
    inkStroke(cr, 4);
}

void drawSeasonBadge(cairo_t* cr, int month) {
    circlePath(cr, 0, 0, 22);
    fillStroke(cr, pal::white, pal::ink, 3);
    drawSeasonEmblem(cr, month, 0, 0, 30);
}

// ------------------------------------------------------------------ the layer set

// One display picture of a bone: its frame name, the picture and its centre
// in cat space (y up).
struct Layer {
    std::string frame;
    Surface image;
    // Already multiplied by gPartScale when the layer is made, so these are final units, not the
    // unscaled ones of the bone plan.
    double cx = 0, cy = 0;
    double scale = 1;  // shown this much larger than drawn (soft glows are stored small)
};

// Pictures of a cat can be drawn larger than its in-game size (the big cat
// of the title and boards); positions and canvases scale with it.
thread_local double gPartScale = 1.0;

// Draws `fn` with the origin at the cat-space point (ax, ay) (cairo, y down)
// on a w x h canvas, then crops; the layer keeps where its centre landed.
Layer drawLayer(const std::string& frame, double ax, double ay, int w, int h,
                const std::function<void(cairo_t*)>& fn) {
    const double k = gPartScale;
    // Rounded up so that a fractional scale never cuts the canvas short: 61 units at 1.5 need 91.5
    // pixels and get 92.
    const int cw = static_cast<int>(std::ceil(w * k)), ch = static_cast<int>(std::ceil(h * k));
    Surface canvas(cw, ch);
    {
        // The drawing context lives only in this inner block, so it is gone before the pixels are
        // cropped.
        Canvas c(canvas);
        cairo_translate(c, cw / 2.0, ch / 2.0);
        cairo_scale(c, k, k);
        fn(c);
    }
    Layer layer;
    layer.frame = frame;
    double dx = 0, dy = 0;
    // Cropping moves the centre of the picture, and dx and dy report by how much, with y up.
    // Adding them to the anchor keeps the drawing in its place however much of the margin is
    // removed.
    layer.image = cropToContent(canvas, cw / 2.0, ch / 2.0, dx, dy);
    layer.cx = ax * k + dx;
    // The anchor comes in with y down and is stored with y up. The body's anchor at -70 gives 70
    // plus the crop offset at scale 1.
    layer.cy = -ay * k + dy;
    return layer;
}

// A fixed-size layer (no crop), centred on the cat-space point (ax, ay).
Layer drawFixed(const std::string& frame, double ax, double ay, int w, int h,
                const std::function<void(cairo_t*)>& fn) {
    // Used where pictures must share an exact size and centre, because they take turns in one
    // place or are shown under a joint. A crop would give each its own size and make them jump.
    const double k = gPartScale;
    const int cw = static_cast<int>(std::ceil(w * k)), ch = static_cast<int>(std::ceil(h * k));
    Layer layer;
    layer.frame = frame;
    layer.image = paint(cw, ch, [&](cairo_t* c) {
        cairo_translate(c, cw / 2.0, ch / 2.0);
        cairo_scale(c, k, k);
        fn(c);
    });
    layer.cx = ax * k;
    layer.cy = -ay * k;
    return layer;
}

// Everything the armature and the still picture need to know about a drawn cat. A role that is
// absent means this cat has no such picture, and readers skip it. The flags are copied from the
// traits so that later steps need only this.
struct CatArt {
    std::map<std::string, Layer> layers;  // by role: "body", "head", ...
    bool evolved = false;
    bool blush = false;  // rosy cheeks at rest
    int season = 0;
};

// Every picture of one cat. `id` names the cat's own frames (its number),
// `partsId` the part pictures the draw animation shows; empty for a cat whose
// sheet holds no part pictures (an evolved form: its base form's sheet has
// them), so no frame name is shared between two sheets.
CatArt drawCatArt(const Traits& t, const std::string& id, const std::string& partsId) {
    CatArt art;
    art.evolved = t.evolved;
    art.blush = t.blush;
    art.season = t.seasonMonth;
    // Prefixing the cat's id keeps its frame names apart from those of other cats, although the
    // roles are the same for each.
    const std::string p = "n" + id + "_";
    auto put = [&](const std::string& role, Layer layer) { art.layers[role] = std::move(layer); };

    put("shadow", drawLayer(p + "shadow.png", 0, 0, 280, 60, drawShadow));
    if (t.evolved) {
        // The glow is soft, so it is stored at half size and shown doubled.
        Layer aura = drawLayer(p + "aura.png", 0, -170, 210, 210, [](cairo_t* c) {
            cairo_scale(c, 0.5, 0.5);
            drawAura(c);
        });
        // The glow is symmetrical about its anchor, so its centre is set outright and any offset
        // from the crop is dropped. That offset was measured on the half-size picture and would be
        // wrong once shown doubled.
        aura.cx = 0;
        aura.cy = 170 * gPartScale;
        aura.scale = 2;
        put("aura", std::move(aura));
        put("spark", drawLayer(p + "spark.png", 0, 0, 80, 80, drawSpark));
        // An evolved cat gets one award: a crown if its head is bare, otherwise a medal on the
        // chest, because a crown would collide with the hat.
        if (t.hat.kind == Hat::None)
            put("crown", drawLayer(p + "crown.png", 0, -290, 120, 100,
                                   [](cairo_t* c) { drawCrown(c, 0, 0, 72, pal::red); }));
        else
            put("medal", drawLayer(p + "medal.png", 62, -84, 80, 80, drawMedal));
    }
    if (t.seasonMonth > 0)
        put("season", drawLayer(p + "season.png", -124, -292, 60, 60,
                                [&](cairo_t* c) { drawSeasonBadge(c, t.seasonMonth); }));
    // A mane is left out here because it belongs behind the head, and goes into the headback
    // picture below.
    if (t.back.kind != Back::None && t.back.kind != Back::Mane)
        put("back", drawLayer(p + "back.png", 0, -150, 620, 620, [&](cairo_t* c) {
                // Cancels the layer's anchor of -150. The canvas is centred higher up to use its
                // room well, while drawBack can still draw with the ground at y = 0. The body,
                // neck and held layers do the same with their own anchors.
                cairo_translate(c, 0, 150);
                drawBack(c, t);
            }));
    put("tail", drawLayer(p + "tail.png", 56, -46, 260, 300, [&](cairo_t* c) { drawTail(c, t); }));
    put("body", drawLayer(p + "body.png", 0, -70, 260, 200, [&](cairo_t* c) {
            cairo_translate(c, 0, 70);
            drawBody(c, t);
        }));
    put("legL", drawLayer(p + "legL.png", -50, -16, 90, 60, [&](cairo_t* c) { drawLeg(c, t); }));
    put("legR", drawLayer(p + "legR.png", 50, -16, 90, 60, [&](cairo_t* c) { drawLeg(c, t); }));
    if (t.neck.kind != Neck::None)
        put("neck", drawLayer(p + "neck.png", 0, -90, 320, 220, [&](cairo_t* c) {
                cairo_translate(c, 0, 90);
                drawNeck(c, t);
            }));
    if (t.held.kind != Held::None)
        put("held", drawLayer(p + "held.png", 0, -60, 420, 440, [&](cairo_t* c) {
                cairo_translate(c, 0, 60);
                drawHeld(c, t);
            }));
    // The part pictures are exactly the manifest's 64 x 64 and centred on their joint.
    const bool ownParts = !partsId.empty();
    put("pawL", drawFixed(ownParts ? "neko" + partsId + "_r.png" : p + "pawL.png", -kPawX, kPawY, 64, 64,
                          [&](cairo_t* c) {
                              cairo_translate(c, -32, -32);
                              drawPaw(c, t);
                          }));
    put("pawR", drawFixed(p + "pawR.png", kPawX, kPawY, 64, 64, [&](cairo_t* c) {
            // Mirroring comes before the shift to the corner of the frame, so the paw flips about
            // the centre of its 64 by 64 picture and stays on its joint.
            cairo_scale(c, -1, 1);
            cairo_translate(c, -32, -32);
            drawPaw(c, t);
        }));
    put("earL", drawFixed(ownParts ? "neko" + partsId + "_y1.png" : p + "earL.png", kEarLx, kHeadY + kEarLy,
                          64, 64, [&](cairo_t* c) {
                              cairo_translate(c, -32, -32);
                              drawEar(c, t, -1);
                          }));
    put("earR", drawFixed(ownParts ? "neko" + partsId + "_y2.png" : p + "earR.png", kEarRx, kHeadY + kEarRy,
                          64, 64, [&](cairo_t* c) {
                              cairo_translate(c, -32, -32);
                              drawEar(c, t, 1);
                          }));
    if (t.back.kind == Back::Mane || t.hat.kind == Hat::Hood || t.hat.kind == Hat::Babushka ||
        t.hat.kind == Hat::Hoodie || t.hat.kind == Hat::DarumaHood || t.hat.kind == Hat::NinjaHood ||
        t.hat.kind == Hat::LongHair || t.hat.kind == Hat::Veil || t.hat.kind == Hat::SaturnRing ||
        t.hat.kind == Hat::Nemes || t.hat.kind == Hat::Mizura)
        put("headback",
            drawLayer(p + "headback.png", 0, kHeadY, 420, 460, [&](cairo_t* c) { drawHatBack(c, t); }));
    // The count test avoids drawing the picture a second time for a helmet worn with a mane, where
    // the condition above has already made it.
    if (t.hat.kind == Hat::FireHelmet && !art.layers.count("headback"))
        put("headback",
            drawLayer(p + "headback.png", 0, kHeadY, 420, 460, [&](cairo_t* c) { drawHatBack(c, t); }));
    put("head", drawLayer(p + "head.png", 0, kHeadY, 320, 240, [&](cairo_t* c) { drawHead(c, t); }));
    // The eyes' three poses share one box so they line up when switched.
    put("eyes0", drawFixed(p + "eyes0.png", 0, kHeadY + kEyeY, 180, 76, [&](cairo_t* c) {
            // The box is centred on the eye line, while drawEyes works from the centre of the
            // head; shifting by -kEyeY brings the two together.
            cairo_translate(c, 0, -kEyeY);
            drawEyes(c, t, EyePose::Open);
        }));
    put("eyes1", drawFixed(p + "eyes1.png", 0, kHeadY + kEyeY, 180, 76, [&](cairo_t* c) {
            cairo_translate(c, 0, -kEyeY);
            drawEyes(c, t, EyePose::Blink);
        }));
    put("eyes2", drawFixed(p + "eyes2.png", 0, kHeadY + kEyeY, 180, 76, [&](cairo_t* c) {
            cairo_translate(c, 0, -kEyeY);
            drawEyes(c, t, EyePose::Happy);
        }));
    // Drawn for each cat, rosy or not, because some movements fade the cheeks in. At rest the
    // blush flag decides: addExtras sets the opacity and compose leaves the picture out.
    put("blush", drawFixed(p + "blush.png", 0, kHeadY + 26, 220, 40, drawBlush));
    if (t.face.kind != Face::None)
        put("face", drawLayer(p + "face.png", 0, kHeadY, 340, 440, [&](cairo_t* c) { drawFaceGear(c, t); }));
    if (t.hat.kind != Hat::None)
        put("hat", drawLayer(p + "hat.png", 0, kHeadY, 480, 600, [&](cairo_t* c) { drawHat(c, t); }));
    return art;
}

// ------------------------------------------------------------------ armature

struct BonePlan {
    const char* name;
    const char* parent;
    // Used for pivots and sparks only. For other pictures buildArmature takes the place from the
    // layer's centre, so the zeros in those rows carry no meaning.
    double x, y;  // pivot in cat space, y up
    int z;
    // Has to match a role name given in drawCatArt; a name without a match is skipped without any
    // error.
    const char* role;  // display role ("" = a pivot without a picture)
};

// Pivots first (joints the movements turn about), then the pictures on them.
const std::vector<BonePlan>& bonePlan() {
    // Parents stand before their children, and bones are exported in this order. The z values set
    // the depth: the back gear at -20, the body at 0, ears at 9 just behind the head at 10, then
    // eyes, blush, face and hat, with held gear at 16 and the paws over it at 17. The tail joint
    // at (56, 46) is the very point where the tail's layer is anchored, so the tail swings about
    // its root.
    static const std::vector<BonePlan> plan = {
        {"root", "", 0, 0, 0, ""},
        {"aura", "root", 0, 0, -30, "aura"},
        {"shadow", "root", 0, 0, -25, "shadow"},
        {"body", "root", 0, 0, 0, ""},
        {"back", "body", 0, 0, -20, "back"},
        {"tailJoint", "body", 56, 46, 0, ""},
        {"tail", "tailJoint", 0, 0, -15, "tail"},
        {"legL", "body", 0, 0, -5, "legL"},
        {"legR", "body", 0, 0, -5, "legR"},
        {"bodyImage", "body", 0, 0, 0, "body"},
        {"neck", "body", 0, 0, 2, "neck"},
        {"medal", "body", 0, 0, 3, "medal"},
        {"head", "body", 0, 95, 0, ""},
        {"headback", "head", 0, 0, -18, "headback"},
        {"earLJoint", "head", -84, 226, 0, ""},
        {"earL", "earLJoint", 0, 0, 9, "earL"},
        {"earRJoint", "head", 86, 226, 0, ""},
        {"earR", "earRJoint", 0, 0, 9, "earR"},
        {"headImage", "head", 0, 0, 10, "head"},
        {"eyes", "head", 0, 0, 11, "eyes0"},
        {"blush", "head", 0, 0, 12, "blush"},
        {"face", "head", 0, 0, 13, "face"},
        {"hat", "head", 0, 0, 14, "hat"},
        {"crown", "head", 0, 0, 15, "crown"},
        {"held", "body", 0, 0, 16, "held"},
        {"pawLJoint", "body", -52, 92, 0, ""},
        {"pawL", "pawLJoint", 0, 0, 17, "pawL"},
        {"pawRJoint", "body", 52, 92, 0, ""},
        {"pawR", "pawRJoint", 0, 0, 17, "pawR"},
        {"season", "root", 0, 0, 20, "season"},
        {"spark1", "root", -150, 240, 21, "spark"},
        {"spark2", "root", 160, 150, 21, "spark"},
        {"spark3", "root", -140, 70, 21, "spark"},
    };
    return plan;
}

// Where a bone sits in cat space at rest (its pivot, summed up the chain).
void absolutePivot(const std::string& name, double& x, double& y) {
    x = 0;
    y = 0;
    std::string at = name;
    // Climbs from the named bone to the root, whose parent is empty. An empty name gives (0, 0) at
    // once, and an unknown name ends the climb with the sum so far.
    while (!at.empty()) {
        const auto& plan = bonePlan();
        const auto it =
            std::find_if(plan.begin(), plan.end(), [&](const BonePlan& b) { return at == b.name; });
        if (it == plan.end()) break;
        // For earLJoint this adds (-84, 226), the head's (0, 95) and two zeros, which gives (-84,
        // 321).
        x += it->x;
        y += it->y;
        at = it->parent;
    }
}

ArmatureDef buildArmature(const std::string& name, const CatArt& art) {
    ArmatureDef def;
    def.name = name;
    for (const BonePlan& plan : bonePlan()) {
        BoneDef bone;
        bone.name = plan.name;
        bone.parent = plan.parent;
        bone.z = plan.z;
        double px = 0, py = 0;
        // Bone positions are relative to the parent, while layers hold absolute ones, so the
        // parent's absolute pivot is needed to convert.
        absolutePivot(plan.parent, px, py);
        if (plan.role[0] == '\0') {
            bone.x = static_cast<float>(plan.x);
            bone.y = static_cast<float>(plan.y);
        } else {
            const auto it = art.layers.find(plan.role);
            // Leaving out a picture cannot orphan another bone, because in the plan children hang
            // only from pivots.
            if (it == art.layers.end()) continue;  // this cat has no such picture
            const Layer& layer = it->second;
            bone.displays.push_back(layer.frame);
            if (std::string(plan.role) == "eyes0") {
                // The order of these displays is what the movements' numbers refer to: 0 open, 1
                // closed, 2 happy. Using at() makes a missing pose an error instead of a shifted
                // number.
                bone.displays.push_back(art.layers.at("eyes1").frame);
                bone.displays.push_back(art.layers.at("eyes2").frame);
            }
            if (std::string(plan.role) == "spark") {
                // Sparks are placed by the plan, not by their picture.
                bone.x = static_cast<float>(plan.x);
                bone.y = static_cast<float>(plan.y);
            } else {
                // A tail picture centred at (100, 120) under the joint at (56, 46) is placed at
                // (44, 74), so it appears where it was drawn while turning about the joint.
                bone.x = static_cast<float>(layer.cx - px);
                bone.y = static_cast<float>(layer.cy - py);
            }
            bone.scaleX = bone.scaleY = static_cast<float>(layer.scale);
        }
        def.bones.push_back(std::move(bone));
    }
    return def;
}

using Track = std::vector<KeyframeDef>;

// This and the next four helpers each set one thing in a key and leave the rest neutral: no shift,
// no turn, scale 1, full opacity, display 0. A key that changes two things at once has to call key
// directly.
KeyframeDef rot(int frame, float degrees) {
    return key(frame, 0, 0, degrees);
}
KeyframeDef pos(int frame, float x, float y) {
    return key(frame, x, y);
}
KeyframeDef scl(int frame, float sx, float sy) {
    return key(frame, 0, 0, 0, sx, sy);
}
KeyframeDef shown(int frame, int display) {
    return key(frame, 0, 0, 0, 1, 1, 255, display);
}
KeyframeDef fade(int frame, float opacity) {
    return key(frame, 0, 0, 0, 1, 1, opacity);
}

// Sorts a track by frame; of keys on the same frame only the last one stays.
void tidyTrack(Track& track) {
    // The sort must be stable: keys on the same frame keep the order in which they were added, and
    // the loop below relies on that to let the last one win.
    std::stable_sort(track.begin(), track.end(),
                     [](const KeyframeDef& a, const KeyframeDef& b) { return a.frame < b.frame; });
    Track out;
    for (const KeyframeDef& k : track) {
        if (!out.empty() && out.back().frame == k.frame)
            out.back() = k;
        else
            out.push_back(k);
    }
    track = std::move(out);
}

// A blink at `fraction` of the movement (eyes closed for 5 frames).
void blink(Track& eyes, double fraction, int frames) {
    // Only appends to the track, so the caller first puts in an open-eyed key at frame 0. The
    // order is put right later by tidyTrack.
    const int f = at(fraction, frames);
    eyes.push_back(shown(f, 1));
    // The reopening is held inside the movement: a blink that starts on frame 6 of 10 opens at 10,
    // not 11. The eyes therefore end open.
    eyes.push_back(shown(std::min(frames, f + 5), 0));
}

// Glow, sparks and the season badge keep moving in every movement.
void addExtras(MovementDef& m, const CatArt& art) {
    const int n = m.frames;
    if (art.evolved) {
        m.tracks["aura"] = {key(0, 0, 0, 0, 0.95f, 0.95f, 200), key(at(0.5, n), 0, 0, 8, 1.05f, 1.05f, 255),
                            key(n, 0, 0, 16, 0.95f, 0.95f, 200)};
        const char* sparks[] = {"spark1", "spark2", "spark3"};
        for (int i = 0; i < 3; ++i) {
            // The sparks take turns, a third of the movement apart, and are brightest at about
            // 0.15, 0.48 and 0.82. Each rises and grows as it fades, then goes back to its own
            // place while invisible. The last is gone at about 0.99, and the first starts and ends
            // at full opacity so that the loop closes.
            const double o = i / 3.0;
            m.tracks[sparks[i]] = {fade(0, i == 0 ? 255 : 0), fade(at(o + 0.15, n), 255),
                                   key(at(o + 0.3, n), 0, 6, 10, 1.2f, 1.2f, 0), fade(at(o + 0.32, n), 0),
                                   fade(n, i == 0 ? 255 : 0)};
        }
    }
    if (art.season > 0) m.tracks["season"] = {pos(0, 0, 0), pos(at(0.5, n), 0, 8), pos(n, 0, 0)};
    // Cheeks are rosy only in a blush, unless the cat is always rosy.
    if (!m.tracks.count("blush")) m.tracks["blush"] = {fade(0, art.blush ? 255 : 0)};
    // Keys placed by fractions can meet on one frame in short movements: the later wins.
    for (auto& [bone, track] : m.tracks) tidyTrack(track);
}

MovementDef catMovement(const ArmatureEntry* entry, const MovementEntry& listed, const CatArt& art) {
    // Times are given as fractions and turned into frames with at(), so one recipe fits whatever
    // length the manifest lists. Most tracks start and end in the rest pose so that movements join
    // without a jump.
    MovementDef m = movementFor(entry, listed.name, listed.frames, listed.loop);
    const int n = m.frames;
    auto& t = m.tracks;
    const std::string& name = listed.name;
    if (name == "Stand") {
        // Two slow breaths: the body swells by 1 percent in width and 3 percent in height at a
        // quarter and at three quarters of the movement.
        t["body"] = {scl(0, 1, 1), scl(at(0.25, n), 1.01f, 1.03f), scl(at(0.5, n), 1, 1),
                     scl(at(0.75, n), 1.01f, 1.03f), scl(n, 1, 1)};
        t["tailJoint"] = {rot(0, 0), rot(at(0.3, n), 12), rot(at(0.6, n), -8), rot(at(0.85, n), 6),
                          rot(n, 0)};
        t["head"] = {rot(0, 0), rot(at(0.35, n), -2), rot(at(0.7, n), 2), rot(n, 0)};
        t["eyes"] = {shown(0, 0)};
        blink(t["eyes"], 0.55, n);
        // The ear is held still until 0.8 so that the twitch is short; without that key it would
        // drift slowly from the start.
        t["earRJoint"] = {rot(0, 0), rot(at(0.8, n), 0), rot(at(0.85, n), 14), rot(at(0.9, n), 0), rot(n, 0)};
    } else if (name == "Stop") {
        t["tailJoint"] = {rot(0, 0), rot(at(0.5, n), 6), rot(n, 0)};
        t["eyes"] = {shown(0, 0)};
    } else if (name == "Touch") {
        t["head"] = {rot(0, 0), rot(at(0.3, n), 9), rot(at(0.7, n), -4), rot(n, 0)};
        t["eyes"] = {shown(0, 2), shown(at(0.9, n), 0)};
        // Cheeks return to the cat's own resting value, 255 for a rosy cat and 0 for others, to
        // agree with what addExtras sets in the other movements.
        const float rest = art.blush ? 255.f : 0.f;
        t["blush"] = {fade(0, rest), fade(at(0.2, n), 255), fade(at(0.8, n), 255), fade(n, rest)};
        t["body"] = {scl(0, 1, 1), scl(at(0.25, n), 1.06f, 0.94f), scl(at(0.6, n), 0.98f, 1.03f),
                     scl(n, 1, 1)};
        t["earLJoint"] = {rot(0, 0), rot(at(0.3, n), -16), rot(n, 0)};
        t["earRJoint"] = {rot(0, 0), rot(at(0.3, n), 16), rot(n, 0)};
        t["tailJoint"] = {rot(0, 0), rot(at(0.4, n), 20), rot(n, 0)};
    } else if (name == "Docking") {
        // The cat drops from 180 units up, lands at 0.35, bounces by 16 and settles at 0.65. The
        // body track uses the same times: stretched in the air, squashed to 0.84 of its height on
        // landing.
        t["root"] = {pos(0, 0, 180), pos(at(0.35, n), 0, 0), pos(at(0.5, n), 0, 16), pos(at(0.65, n), 0, 0),
                     pos(n, 0, 0)};
        t["body"] = {scl(0, 0.95f, 1.06f), scl(at(0.35, n), 1.12f, 0.84f), scl(at(0.5, n), 0.97f, 1.05f),
                     scl(at(0.65, n), 1.04f, 0.97f), scl(n, 1, 1)};
        t["eyes"] = {shown(0, 1), shown(at(0.4, n), 2), shown(at(0.8, n), 0)};
        t["earLJoint"] = {rot(0, -20), rot(at(0.35, n), -20), rot(at(0.55, n), 6), rot(n, 0)};
        t["earRJoint"] = {rot(0, 20), rot(at(0.35, n), 20), rot(at(0.55, n), -6), rot(n, 0)};
        t["pawLJoint"] = {rot(0, 40), rot(at(0.35, n), 0), rot(n, 0)};
        t["pawRJoint"] = {rot(0, -40), rot(at(0.35, n), 0), rot(n, 0)};
        t["shadow"] = {key(0, 0, 0, 0, 0.5f, 0.5f, 80), key(at(0.35, n), 0, 0, 0, 1, 1, 255),
                       key(n, 0, 0, 0, 1, 1, 255)};
    } else if (name == "Mimil_roll" || name == "Minir_roll") {
        const bool left = name == "Mimil_roll";
        // One recipe serves both sides: s flips the sign of the angles, and the ear track goes to
        // the joint on that side.
        const float s = left ? -1.f : 1.f;
        Track ear = {rot(0, 0)};
        // Four swings at 0.15, 0.30, 0.45 and 0.60. On the right they are 28, -18, 28 and -18
        // degrees, on the left the same with the signs turned.
        for (int i = 1; i <= 4; ++i) ear.push_back(rot(at(i * 0.15, n), s * (i % 2 ? 28.f : -18.f)));
        ear.push_back(rot(at(0.75, n), 0));
        ear.push_back(rot(n, 0));
        t[left ? "earLJoint" : "earRJoint"] = ear;
        t["head"] = {rot(0, 0), rot(at(0.3, n), s * 6), rot(at(0.75, n), s * 6), rot(n, 0)};
        t["eyes"] = {shown(0, 0)};
        blink(t["eyes"], 0.82, n);
    } else if (name == "Mimi") {
        Track l = {rot(0, 0)}, r = {rot(0, 0)};
        for (int i = 1; i <= 4; ++i) {
            l.push_back(rot(at(i * 0.1, n), i % 2 ? -16.f : 0.f));
            // The right ear follows half a step behind the left, at 0.15 against 0.1 for the first
            // flick, so the ears move in turn.
            r.push_back(rot(at(i * 0.1 + 0.05, n), i % 2 ? 16.f : 0.f));
        }
        l.push_back(rot(n, 0));
        r.push_back(rot(n, 0));
        t["earLJoint"] = l;
        t["earRJoint"] = r;
        t["head"] = {pos(0, 0, 0), pos(at(0.6, n), 0, -4), pos(at(0.8, n), 0, 2), pos(n, 0, 0)};
        t["eyes"] = {shown(0, 0)};
    } else if (name == "Koneko") {
        // The whole cat shrinks to about 0.8 of its size through the root, stays small with one
        // hop of 14 units at 0.52, and is back to full size at the end.
        t["root"] = {key(0),
                     key(at(0.2, n), 0, 0, 0, 0.82f, 0.8f),
                     key(at(0.45, n), 0, 0, 0, 0.82f, 0.8f),
                     key(at(0.52, n), 0, 14, 0, 0.8f, 0.84f),
                     key(at(0.6, n), 0, 0, 0, 0.84f, 0.78f),
                     key(at(0.8, n), 0, 0, 0, 0.82f, 0.8f),
                     key(n)};
        t["eyes"] = {shown(0, 0), shown(at(0.2, n), 2), shown(at(0.85, n), 0)};
        Track pl = {rot(0, 0)}, pr = {rot(0, 0)};
        // Six beats from 0.2 to 0.7. On odd beats the left paw is raised to 30 degrees and the
        // right is almost at rest at -5; on even beats they change over.
        for (int i = 1; i <= 6; ++i) {
            pl.push_back(rot(at(0.1 + i * 0.1, n), i % 2 ? 30.f : 5.f));
            pr.push_back(rot(at(0.1 + i * 0.1, n), i % 2 ? -5.f : -30.f));
        }
        pl.push_back(rot(n, 0));
        pr.push_back(rot(n, 0));
        t["pawLJoint"] = pl;
        t["pawRJoint"] = pr;
        t["tailJoint"] = {rot(0, 0), rot(at(0.3, n), -30), rot(at(0.8, n), -30), rot(n, 0)};
        const float rest = art.blush ? 255.f : 0.f;
        t["blush"] = {fade(0, rest), fade(at(0.25, n), 220), fade(at(0.8, n), 220), fade(n, rest)};
    } else if (name == "Jitabata") {
        Track pl = {rot(0, 0)}, pr = {rot(0, 0)}, ll = {pos(0, 0, 0)}, lr = {pos(0, 0, 0)},
              body = {rot(0, 0)};
        const int beats = 10;
        // Nine beats at tenths of the movement. Odd beats lift the left paw and left leg and lean
        // the body one way, even beats do the same for the right. The rest keys for the end are
        // added after the loop.
        for (int i = 1; i < beats; ++i) {
            const int f = at(i / static_cast<double>(beats), n);
            const bool odd = i % 2;
            pl.push_back(rot(f, odd ? 40.f : -10.f));
            pr.push_back(rot(f, odd ? 10.f : -40.f));
            ll.push_back(pos(f, 0, odd ? 12.f : 0.f));
            lr.push_back(pos(f, 0, odd ? 0.f : 12.f));
            body.push_back(rot(f, odd ? -4.f : 4.f));
        }
        for (Track* tr : {&pl, &pr, &body}) tr->push_back(rot(n, 0));
        ll.push_back(pos(n, 0, 0));
        lr.push_back(pos(n, 0, 0));
        t["pawLJoint"] = pl;
        t["pawRJoint"] = pr;
        t["legL"] = ll;
        t["legR"] = lr;
        t["body"] = body;
        t["eyes"] = {shown(0, 1), shown(at(0.92, n), 0)};
        t["tailJoint"] = {rot(0, 0), rot(at(0.25, n), 25), rot(at(0.5, n), -15), rot(at(0.75, n), 25),
                          rot(n, 0)};
    } else {
        // A movement name not handled above still gets open eyes and the extras, so it shows a cat
        // at rest.
        t["eyes"] = {shown(0, 0)};
    }
    addExtras(m, art);
    return m;
}

// ------------------------------------------------------------------ composing

// The parts composed in the resting pose on a canvas, cat space centred on
// (originX, originY) in canvas pixels, scaled.
Surface compose(const CatArt& art, int w, int h, double originX, double originY, double scale) {
    // Holds pointers into art, which outlives the painting below, so no picture is copied. Of the
    // eyes only eyes0 can appear, because the plan names no other pose.
    std::vector<std::pair<int, const Layer*>> order;
    for (const BonePlan& plan : bonePlan()) {
        if (plan.role[0] == '\0') continue;
        const auto it = art.layers.find(plan.role);
        if (it == art.layers.end()) continue;
        if (std::string(plan.role) == "spark") continue;  // the glow says enough in a still
        if (std::string(plan.role) == "blush" && !art.blush) continue;
        order.emplace_back(plan.z, &it->second);
    }
    // Equal depths, such as the two legs at -5, keep the order of the bone plan, so the result is
    // the same each time.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, originX, originY);
        cairo_scale(cr, scale, scale);
        for (const auto& [z, layer] : order) {
            cairo_save(cr);
            // Goes back to cairo's y-down axis, hence the minus. The picture is then placed by its
            // centre, so the layer's own scale, 2 for the aura, grows it evenly about that point.
            cairo_translate(cr, layer->cx, -layer->cy);
            cairo_scale(cr, layer->scale, layer->scale);
            cairo_set_source_surface(cr, layer->image.get(), -layer->image.width() / 2.0,
                                     -layer->image.height() / 2.0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    });
}

// Fits the composed cat into w x h, standing on the bottom edge.
Surface portrait(const CatArt& art, int w, int h) {
    // Compose large, crop to the cat, then scale once into the box.
    const int big = 760;
    // The ground line is at 0.82 of 760, about 623 pixels down. That leaves most of the room for
    // tall hats and back gear and about 137 pixels below for the shadow.
    Surface full = compose(art, big, big, big / 2.0, big * 0.82, 1.0);
    double cx = 0, cy = 0;
    Surface cropped = cropToContent(full, big / 2.0, big * 0.82, cx, cy, 0);
    const double bottom = cy - cropped.height() / 2.0;  // lowest point, y up
    // The same scale for every cat (a cat is about 300 tall), unless its
    // gear would not fit the box.
    double scale = std::min(w / 300.0, h / 330.0);
    scale = std::min(
        {scale, w / static_cast<double>(cropped.width()), h / static_cast<double>(cropped.height())});
    // Puts the lowest pixel on the bottom edge. If the shadow reaches 16 below the ground, bottom
    // is -16, and at scale 0.333 in a height of 110 the ground line lies at about 104.7.
    const double originY = h + bottom * scale;
    // The cat stands in the middle unless its gear reaches out further on one side.
    double originX = w / 2.0;
    const double left = originX + (cx - cropped.width() / 2.0) * scale;
    const double right = originX + (cx + cropped.width() / 2.0) * scale;
    // Centres the whole picture instead of the cat. With w = 110, left = -10 and right = 90, the
    // origin moves 15 to the right and the edges become 5 and 105. The scale limit above ensures
    // that the width fits.
    if (left < 0 || right > w) originX -= (left + right - w) / 2.0;
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, originX, originY);
        cairo_scale(cr, scale, scale);
        // Offsets are from the cat's origin to the top left corner of the cropped picture; cy is y
        // up, so the top edge is at cy plus half the height, negated.
        cairo_set_source_surface(cr, cropped.get(), cx - cropped.width() / 2.0,
                                 -(cy + cropped.height() / 2.0));
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
    });
}

Traits traitsOf(const Manifest& manifest, const CatEntry& cat) {
    const bool evolved = cat.form == CatEntry::Form::Evolved;
    // An evolved form comes directly after its base form in the catalogue and is drawn from the
    // base's index and name, so both share one look. The list must therefore stay ordered by
    // index; at() throws if the base would fall outside it.
    const int baseIndex = evolved ? cat.index - 1 : cat.index;
    const std::string& baseName = manifest.cats.at(static_cast<std::size_t>(baseIndex)).name;
    // The season is looked up by the cat's own index, not by that of its base form.
    return deriveTraits(baseIndex, baseName, evolved, seasonOf(cat.index));
}

}  // namespace

// Adds a sheet and an armature for each cat to the pack and returns the collection pictures by
// frame name. Each cat is worked out on its own from the read-only manifest; the workers share
// just the pack and the result map. The mutex covers only the map, so the pack's own methods have
// to cope with calls from several workers.
std::map<std::string, Surface> bakeCats(Pack& pack, const Manifest& manifest) {
    std::map<std::string, Surface> collection;
    std::mutex collectionMutex;
    parallelFor(manifest.cats.size(), [&](std::size_t i) {
        const CatEntry& cat = manifest.cats[i];
        const Traits traits = traitsOf(manifest, cat);
        const bool evolved = cat.form == CatEntry::Form::Evolved;
        const CatArt art = drawCatArt(traits, cat.number, evolved ? std::string() : cat.animeId);

        // The sheet: every picture the armature shows plus the part pictures.
        std::vector<Frame> frames;
        // Cloned because the sheet takes over its pictures, while the portrait further down still
        // needs the ones in art.
        for (const auto& [role, layer] : art.layers) frames.push_back({layer.frame, layer.image.clone()});
        pack.addSheet(cat.sheetPlist, cat.sheetPng, std::move(frames));

        ArmatureExport data;
        const ExportEntry* entry = manifest.exportEntry(cat.exportPath);
        // If the manifest has no matching entry, this stays null and the armature is written with
        // its bones but without movements.
        const ArmatureEntry* listed = entry ? armatureEntry(*entry, cat.armature) : nullptr;
        ArmatureDef def = buildArmature(cat.armature, art);
        if (listed)
            for (const MovementEntry& m : listed->movements)
                def.movements.push_back(catMovement(listed, m, art));
        data.armatures.push_back(std::move(def));
        pack.writeArmature(cat.exportPath, data);

        // A size that is missing or not positive falls back to 110.
        const int w = cat.collectionWidth > 0 ? cat.collectionWidth : 110;
        const int h = cat.collectionHeight > 0 ? cat.collectionHeight : 110;
        Surface picture = portrait(art, w, h);
        // Taken only for the insertion; the portrait is painted before it, so workers do not wait
        // for each other's drawing. With emplace, a frame name that is already present keeps its
        // first picture.
        const std::lock_guard lock(collectionMutex);
        collection.emplace(cat.collectionFrame, std::move(picture));
    });
    return collection;
}

Surface catPortrait(const Manifest& manifest, int index, int width, int height) {
    // The sign is tested first, because a negative index turned into an unsigned size would become
    // a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= manifest.cats.size())
        throw std::out_of_range("no cat " + std::to_string(index));
    const CatEntry& cat = manifest.cats[static_cast<std::size_t>(index)];
    // The parts id can be empty here because frame names are not used: only the composed picture
    // leaves this function.
    return portrait(drawCatArt(traitsOf(manifest, cat), cat.number, std::string()), width, height);
}

std::map<std::string, CatPart> catParts(const cat::Traits& traits, const std::string& prefix, double scale) {
    // The scale reaches drawLayer and drawFixed through this per-thread variable, so cats being
    // drawn on other threads keep their own. It is set back to 1 right after drawing, because
    // buildArmature and compose count on layers at normal size.
    gPartScale = scale;
    CatArt art = drawCatArt(traits, prefix, std::string());
    gPartScale = 1.0;
    std::map<std::string, CatPart> parts;
    for (auto& [role, layer] : art.layers)
        parts[role] = {layer.frame, std::move(layer.image), layer.cx, layer.cy};
    return parts;
}

}  // namespace bake::art
