// Shared drawing kit of the art step: the palette, shape paths, the soft
// shadows and glossy fills of the flat-vector look, Japanese text through
// pango, and a small seeded random generator.
//
// Coordinates are cairo's: pixels, origin top-left, y down. Armature code
// converts to the engine's y-up bone space itself.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "pack.h"

namespace bake::art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// Mixes towards `other` by t (0 = this colour, 1 = other).
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black
// Hue rotation and saturation in HSV space, for deriving variants.
Rgb fromHsv(double hueDegrees, double saturation, double value);

// The game's palette: warm creams and oranges, a dark cocoa outline, and the
// electric yellow that marks everything to do with power.
namespace pal {
inline constexpr Rgb ink = hex(0x5a3a26);  // outlines
inline constexpr Rgb inkSoft = hex(0x8a6248);
inline constexpr Rgb cream = hex(0xfff6e6);
inline constexpr Rgb paper = hex(0xfffbf3);
inline constexpr Rgb peach = hex(0xffd9b0);
inline constexpr Rgb orange = hex(0xff9f43);
inline constexpr Rgb deepOrange = hex(0xf0752b);
inline constexpr Rgb yellow = hex(0xffd60a);  // electric yellow
inline constexpr Rgb lemon = hex(0xfff07a);
inline constexpr Rgb red = hex(0xe8505b);
inline constexpr Rgb pink = hex(0xff8fb1);
inline constexpr Rgb rose = hex(0xffc2d4);
inline constexpr Rgb green = hex(0x5cbf6b);
inline constexpr Rgb leaf = hex(0x9bd770);
inline constexpr Rgb teal = hex(0x2ec4b6);
inline constexpr Rgb sky = hex(0x7cc6fe);
inline constexpr Rgb blue = hex(0x4d8df6);
inline constexpr Rgb navy = hex(0x2d3a6b);
inline constexpr Rgb purple = hex(0x9b72cf);
inline constexpr Rgb brown = hex(0xa8744f);
inline constexpr Rgb chocolate = hex(0x6b4226);
inline constexpr Rgb grey = hex(0x9aa0a8);
inline constexpr Rgb white = hex(0xffffff);
inline constexpr Rgb black = hex(0x2b2320);
inline constexpr Rgb blackboard = hex(0x2f4a3c);
}  // namespace pal

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// ---- paths (they only build the path; fill or stroke it yourself) ----
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void circlePath(cairo_t* cr, double cx, double cy, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg = -90);
void heartPath(cairo_t* cr, double cx, double cy, double size);
// A lightning bolt about `h` tall centred on (cx, cy).
void boltPath(cairo_t* cr, double cx, double cy, double h);
// A regular polygon.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotationDeg = -90);
// A four-pointed twinkle.
void twinklePath(cairo_t* cr, double cx, double cy, double r, double waist = 0.22);

// ---- fills ----
void linearV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
void linearH(cairo_t* cr, double x0, double x1, Rgb left, Rgb right);
void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double innerAlpha = 1,
            double outerAlpha = 1);
// Fills the current path with `fill` and strokes it with `line` (keeps nothing).
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double lineWidth, double fillAlpha = 1);
// Fills the current path with a top-light vertical gradient of `base`, then strokes.
void glossFill(cairo_t* cr, double y0, double y1, Rgb base, Rgb line, double lineWidth);

// The soft shadow of whatever `path` draws: blurred, offset by (dx, dy).
// Blurs on a small scratch surface, so keep it for UI and boards.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double blur,
                double alpha, Rgb colour = pal::black);
// A cheap soft shadow for per-cat drawing: a few widening translucent strokes.
void quickShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double alpha);

// A rounded board: shadow, border, gradient body and a top highlight band.
struct PanelStyle {
    Rgb body = pal::cream;
    Rgb bodyBottom = pal::peach;
    Rgb border = pal::ink;
    double borderWidth = 4;
    double radius = 18;
    double shadow = 0.35;  // alpha of the drop shadow, 0 = none
    bool highlight = true;
};
void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& style);

// A candy button: a darker base edge under a glossy face. `pressed` sinks the
// face onto the base and darkens it (the selected state of a menu item).
void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, Rgb colour, bool pressed,
                    double radius = 16);

// ---- text ----
enum class Align { Left, Center, Right };
struct TextStyle {
    double size = 24;  // pixels (em size)
    Rgb colour = pal::ink;
    bool bold = true;
    double outline = 0;  // outline width in pixels, 0 = none
    Rgb outlineColour = pal::white;
    Align align = Align::Center;
    double maxWidth = 0;  // > 0 wraps (and shrinks nothing)
    double lineSpacing = 1.0;
    bool proportional = true;  // IPA P Gothic for text, IPA Gothic otherwise
};
// Draws `utf8` with its top edge at y; x is the left, centre or right edge by align.
// Returns the height of the laid-out text.
double drawText(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& style);
// Width and height the text would take.
void measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double& width, double& height);
// Draws the text centred in the box, shrinking the size until it fits the width.
void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth,
                 TextStyle style);

// ---- randomness (deterministic) ----
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int below(int n);                    // [0, n)
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

// ---- surfaces ----
// A new transparent surface with a context; draw with fn(cr).
Surface paint(int width, int height, const std::function<void(cairo_t*)>& fn);
// The surface scaled to a new size (bilinear, good quality for downscaling by 2-3x).
Surface scaled(const Surface& source, int width, int height);

}  // namespace bake::art
