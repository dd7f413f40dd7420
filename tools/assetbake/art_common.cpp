/*
 * Draws flat-vector shapes, shadows, panels, buttons and pango text onto cairo contexts, and
 * supplies seeded random numbers and off-screen surfaces. The path builders append to the
 * context's current path, the gradient helpers replace its source, and the fill helpers then
 * consume the path, so a caller builds the outline before painting it. Composite drawing such as
 * panels and buttons chains these steps, with the cairo context carrying the state between them.
 * Drawing and measuring text share one layout setup, which is why a measured size matches what is
 * later drawn.
 */
#include "art_common.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bake::art {
namespace {

constexpr double kPi = std::numbers::pi;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Three box blurs approximate a gaussian; done on the alpha of an A8 surface.
void blurAlpha(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call at
    // the end tells it that they changed.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            // The row is overwritten as it is blurred, so the sums read from this untouched copy.
            for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = row[x];
            int sum = 0;
            // Seeds the sum for x = 0. Positions outside the row repeat the edge pixel, so the
            // divisor can stay the full window everywhere.
            for (int k = -radius; k <= radius; ++k)
                sum += line[static_cast<std::size_t>(std::clamp(k, 0, w - 1))];
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / window);
                // Slides the window one pixel: the value entering on the right is added and the
                // one leaving on the left removed. With radius 1, the row 0 0 90 0 becomes 0 30 30
                // 30; the last 30 comes from 90 + 0 + the repeated edge 0, divided by 3.
                sum += line[static_cast<std::size_t>(std::min(x + radius + 1, w - 1))] -
                       line[static_cast<std::size_t>(std::max(x - radius, 0))];
            }
        }
        // Same blur down each column, reading the result of the row blur.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[static_cast<std::size_t>(y)] = data[static_cast<std::ptrdiff_t>(y) * stride + x];
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += line[static_cast<std::size_t>(std::clamp(k, 0, h - 1))];
            for (int y = 0; y < h; ++y) {
                data[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<unsigned char>(sum / window);
                sum += line[static_cast<std::size_t>(std::min(y + radius + 1, h - 1))] -
                       line[static_cast<std::size_t>(std::max(y - radius, 0))];
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Returns a layout that the caller owns and must release with g_object_unref. Both drawText and
// measureText come through here, so a style setting added here affects the two alike.
PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.proportional ? "IPAPGothic" : "IPAGothic");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute size is in device units times PANGO_SCALE, so style.size means pixels and not
    // points.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description, so it can be freed here.
    pango_font_description_free(font);
    if (style.maxWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(style.maxWidth * PANGO_SCALE));
        // Breaks between words where possible and inside a word when it is too long for the line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, style.align == Align::Left    ? PANGO_ALIGN_LEFT
                                       : style.align == Align::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_CENTER);
    if (style.lineSpacing != 1.0)
        pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

}  // namespace

// t is not clamped, so values outside 0..1 extrapolate past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, pal::white, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, hex(0x000000), t);
}

// Builds the colour from chroma c, the second-largest channel x and the offset m that lifts all
// three to the wanted value. Hue 30, s 0.5, v 0.8 gives c = 0.4, x = 0.2, m = 0.4, hence r 0.8, g
// 0.6, b 0.4.
Rgb fromHsv(double hue, double s, double v) {
    // fmod keeps the sign of its input, so 360 is added and the remainder taken again: -30 becomes
    // 330, and 750 becomes 30.
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    s = clamp01(s);
    v = clamp01(v);
    const double c = v * s;
    const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 100 x
    // 20 box asked for radius 16 gets 10. A negative radius becomes 0.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Starts a fresh sub-path, since cairo_arc would otherwise draw a line from any existing
    // current point. Between the arcs that same joining line is wanted: it forms the straight
    // edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would make the matrix non-invertible and put the context into an error state,
    // so a flat ellipse adds nothing to the path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path survives the restore while the scale does not, so a later stroke has an even width
    // all round instead of a stretched one.
    cairo_restore(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Walks 2 * points vertices, alternating between the outer and inner radius in steps of 180 /
// points degrees. With 5 points and rotation -90 the first tip points straight up and the next,
// inner vertex lies at -54 degrees.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = (rotationDeg + i * 180.0 / points) * kPi / 180.0;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Runs from the bottom tip up the left side to the notch at cy - 0.25 * s, then down the right
// side with mirrored control points. A change to one half needs the same change in the other to
// stay symmetric.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.15 * s, cy + 0.3 * s, cx - 0.55 * s, cy + 0.05 * s, cx - 0.5 * s, cy - 0.2 * s);
    cairo_curve_to(cr, cx - 0.45 * s, cy - 0.5 * s, cx - 0.08 * s, cy - 0.52 * s, cx, cy - 0.25 * s);
    cairo_curve_to(cr, cx + 0.08 * s, cy - 0.52 * s, cx + 0.45 * s, cy - 0.5 * s, cx + 0.5 * s, cy - 0.2 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy + 0.05 * s, cx + 0.15 * s, cy + 0.3 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

void boltPath(cairo_t* cr, double cx, double cy, double h) {
    const double s = h / 100.0;
    // Offsets from the centre for a bolt 100 units tall, scaled by h / 100. At h = 50 the first
    // point lands at (cx + 6, cy - 25).
    const double pts[][2] = {{12, -50}, {-24, 6}, {-2, 6}, {-14, 50}, {26, -10}, {4, -10}, {18, -50}};
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < std::size(pts); ++i) {
        const double x = cx + pts[i][0] * s, y = cy + pts[i][1] * s;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double a = (rotationDeg + i * 360.0 / sides) * kPi / 180.0;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Each side is a curve with both control points at the same spot, which pulls it in towards the
// centre. At waist 0.22 the middle of a side lies 0.29 * r from the centre on each axis, against
// 0.5 * r for a straight edge; a smaller waist gives thinner spikes.
void twinklePath(cairo_t* cr, double cx, double cy, double r, double waist) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * waist, cy - r * waist, cx + r * waist, cy - r * waist, cx + r, cy);
    cairo_curve_to(cr, cx + r * waist, cy + r * waist, cx + r * waist, cy + r * waist, cx, cy + r);
    cairo_curve_to(cr, cx - r * waist, cy + r * waist, cx - r * waist, cy + r * waist, cx - r, cy);
    cairo_curve_to(cr, cx - r * waist, cy - r * waist, cx - r * waist, cy - r * waist, cx, cy - r);
    cairo_close_path(cr);
}

// Replaces the context's source. Outside y0..y1 the end colours simply continue, so the span need
// not match the shape exactly.
void linearV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this drops just the local one.
    cairo_pattern_destroy(p);
}

void linearH(cairo_t* cr, double x0, double x1, Rgb left, Rgb right) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, left.r, left.g, left.b);
    cairo_pattern_add_color_stop_rgb(p, 1, right.r, right.g, right.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Beyond r the outer colour and outerAlpha carry on, so an outerAlpha of 0 is what makes a glow
// fade out instead of filling the rest of the shape.
void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double innerAlpha,
            double outerAlpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double lineWidth, double fillAlpha) {
    setColor(cr, fill, fillAlpha);
    if (lineWidth > 0) {
        // Preserves the path because the stroke needs it too. The stroke is centred on the edge,
        // so its inner half covers the rim of the fill.
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// y0 and y1 should span the shape, as they place the lightened top and darkened bottom of the
// gradient.
void glossFill(cairo_t* cr, double y0, double y1, Rgb base, Rgb line, double lineWidth) {
    linearV(cr, y0, y1, lighter(base, 0.35), darker(base, 0.08));
    if (lineWidth > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// Calls `path` twice, on the target and on the mask, so it must build the same outline both times
// and do no painting. The context's current path is lost, since cairo_save does not cover it; the
// other drawing state is restored.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double blur,
                double alpha, Rgb colour) {
    // Find where the path lands on the target, then draw it into a small
    // scratch mask around that box, blur the mask and paint through it.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Room for the blur to spread. A blur of 7 gives a margin of 16, while the three passes at
    // radius 4 reach 12 pixels.
    const int margin = static_cast<int>(std::ceil(blur * 2)) + 2;
    const int ox = static_cast<int>(std::floor(x0)) - margin;
    const int oy = static_cast<int>(std::floor(y0)) - margin;
    const int w = static_cast<int>(std::ceil(x1)) + margin - ox;
    const int h = static_cast<int>(std::ceil(y1)) + margin - oy;
    // Empty or very large areas get no shadow, which also bounds the memory of the scratch mask.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Shifts the target's transform so that device pixel (ox, oy) becomes the mask's top-left
    // pixel, keeping any scale in force.
    m.x0 -= ox;
    m.y0 -= oy;
    cairo_set_matrix(mc, &m);
    path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    blurAlpha(mask, std::max(1, static_cast<int>(std::lround(blur / 1.7))));
    // The mask is already in device pixels, so it is placed without the transform. dx and dy are
    // therefore device pixels here, unlike in quickShadow, where they follow the current scale.
    cairo_identity_matrix(cr);
    setColor(cr, colour, alpha);
    cairo_mask_surface(cr, mask, ox + dx, oy + dy);
    cairo_surface_destroy(mask);
    cairo_restore(cr);
}

void quickShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Strokes 9, 6 and 3 units wide overlap, so the tint builds up towards the edge: one layer at
    // the rim, three next to the shape. The final fill covers the inside.
    for (int i = 3; i >= 1; --i) {
        setColor(cr, pal::black, alpha * 0.22);
        cairo_set_line_width(cr, i * 3.0);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, pal::black, alpha * 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& s) {
    const double bw = s.borderWidth;
    // Inset by half the border, because a stroke is centred on its path; the border's outer edge
    // then falls exactly on the given box.
    auto outline = [&](cairo_t* c) { roundedRect(c, x + bw / 2, y + bw / 2, w - bw, h - bw, s.radius); };
    if (s.shadow > 0) softShadow(cr, outline, 0, 5, 7, s.shadow);
    cairo_new_path(cr);
    outline(cr);
    linearV(cr, y, y + h, s.body, s.bodyBottom);
    cairo_fill_preserve(cr);
    if (bw > 0) {
        setColor(cr, s.border);
        cairo_set_line_width(cr, bw);
        cairo_stroke(cr);
    } else {
        // Without a border no stroke consumes the preserved path, so it is cleared here to keep it
        // out of the highlight's path.
        cairo_new_path(cr);
    }
    if (s.highlight) {
        const double inset = bw + 4;
        // The band takes 30% of the height, at most 40 units: 30 for a panel 100 tall, 40 for one
        // 200 tall.
        roundedRect(cr, x + inset, y + inset, w - 2 * inset, std::min(h * 0.3, 40.0), s.radius * 0.7);
        linearV(cr, y + inset, y + inset + std::min(h * 0.3, 40.0), pal::white, s.body);
        cairo_save(cr);
        // The gradient's stops are opaque, so the band is clipped and painted at 45% instead of
        // filled. The clip has to be undone by the restore, or later drawing would stay confined
        // to the band.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, 0.45);
        cairo_restore(cr);
    }
}

void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, Rgb colour, bool pressed,
                    double radius) {
    // Thickness of the base left visible under the face. At h = 100 it is 8; pressing moves the
    // face down by 6, leaving 2 showing. The face is never moved the full lip, so it stays inside
    // the button's box.
    const double lip = std::max(4.0, h * 0.08);
    const Rgb face = pressed ? darker(colour, 0.12) : colour;
    const double faceTop = y + (pressed ? lip * 0.75 : 0);
    // Base (the button's thickness).
    roundedRect(cr, x + 2, y + lip + 2, w - 4, h - lip - 4, radius);
    setColor(cr, darker(colour, 0.35));
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Face.
    roundedRect(cr, x + 2, faceTop + 2, w - 4, h - lip - 4, radius);
    linearV(cr, faceTop, faceTop + h - lip, lighter(face, 0.3), face);
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Gloss band.
    roundedRect(cr, x + 8, faceTop + 6, w - 16, (h - lip) * 0.32, radius * 0.6);
    // Drawn last so that it lies over the face, and fainter when pressed.
    setColor(cr, pal::white, pressed ? 0.18 : 0.38);
    cairo_fill(cr);
}

double drawText(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, utf8, style);
    int pw = 0, ph = 0;
    pango_layout_get_pixel_size(layout, &pw, &ph);
    double left = x;
    if (style.maxWidth > 0) {
        // With a width the layout aligns inside it; x names the box edge by align.
        left = style.align == Align::Left    ? x
               : style.align == Align::Right ? x - style.maxWidth
                                             : x - style.maxWidth / 2;
    } else {
        // Without a width, pango aligns lines within the widest one, so the block itself is
        // shifted by its measured width: centred text 100 wide starts at x - 50.
        left = style.align == Align::Left ? x : style.align == Align::Right ? x - pw : x - pw / 2.0;
    }
    cairo_save(cr);
    cairo_move_to(cr, left, y);
    if (style.outline > 0) {
        pango_cairo_layout_path(cr, layout);
        setColor(cr, style.outlineColour);
        // Doubled because half the stroke falls inside the glyphs, where the fill drawn afterwards
        // covers it.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // cairo_stroke cleared the path and with it the current point, which pango uses as the
        // text's top-left corner.
        cairo_move_to(cr, left, y);
    }
    setColor(cr, style.colour);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return ph;
}

void measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double& width,
                 double& height) {
    PangoLayout* layout = makeLayout(cr, utf8, style);
    int pw = 0, ph = 0;
    pango_layout_get_pixel_size(layout, &pw, &ph);
    g_object_unref(layout);
    width = pw;
    height = ph;
}

// cx and cy are the centre of the text. The style is a by-value copy, so the shrinking stays
// local, and wrapping is switched off so that the natural width is measured.
void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth,
                 TextStyle style) {
    style.maxWidth = 0;
    style.align = Align::Center;
    double w = 0, h = 0;
    for (int guard = 0; guard < 40; ++guard) {
        measureText(cr, utf8, style, w, h);
        // The outline sticks out on both sides and is not part of the measured width. At size 8 or
        // below shrinking stops even if the text is still too wide, so very long text can
        // overflow.
        if (w + 2 * style.outline <= maxWidth || style.size <= 8) break;
        // Each round takes off 7%, so 24 becomes 22.32 and then about 20.76.
        style.size *= 0.93;
    }
    drawText(cr, utf8, cx, cy - h / 2, style);
}

std::uint64_t Rng::next() {
    // splitmix64: tiny, fast and the same on every machine.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // cannot round up to 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}
double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}
int Rng::below(int n) {
    // For n <= 0 it returns 0 without drawing a number, so the sequence does not advance.
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

Surface paint(int width, int height, const std::function<void(cairo_t*)>& fn) {
    Surface s(width, height);
    {
        // The inner block ends the canvas's lifetime before the surface is returned.
        Canvas canvas(s);
        fn(canvas.cr());
    }
    return s;
}

Surface scaled(const Surface& source, int width, int height) {
    Surface out(width, height);
    {
        Canvas canvas(out);
        // After this scale the user coordinates are source pixels, so painting the source at (0,
        // 0) fills the output: 200 wide into 100 gives a factor of 0.5. The source's width and
        // height are divisors and must not be zero.
        cairo_scale(canvas, static_cast<double>(width) / source.width(),
                    static_cast<double>(height) / source.height());
        cairo_set_source_surface(canvas, source.get(), 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface just created, so it has
        // to be set after that call.
        cairo_pattern_set_filter(cairo_get_source(canvas), CAIRO_FILTER_GOOD);
        cairo_paint(canvas);
    }
    return out;
}

}  // namespace bake::art
