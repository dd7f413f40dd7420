// The desktop's application icon: the sleeping-cat face on an electric tile
// with a bolt, drawn at every hicolor size so small sizes are drawn, not
// shrunk from a big picture.
#include <string>

#include "art.h"
#include "art_common.h"
#include "art_internal.h"

namespace bake {

namespace {

Surface appIcon(int size) {
    return art::paint(size, size, [size](cairo_t* cr) {
        const double s = size;
        const double margin = s * 0.04;
        art::roundedRect(cr, margin, margin, s - 2 * margin, s - 2 * margin, s * 0.2);
        art::linearV(cr, margin, s - margin, art::pal::lemon, art::pal::orange);
        cairo_fill_preserve(cr);
        art::setColor(cr, art::pal::ink);
        cairo_set_line_width(cr, std::max(1.0, s / 32));
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, s / 2, s * 0.54);
        art::drawCatFace(cr, s * 0.72, art::pal::cream);
        cairo_restore(cr);
        art::boltPath(cr, s * 0.8, s * 0.24, s * 0.3);
        art::setColor(cr, art::pal::yellow);
        cairo_fill_preserve(cr);
        art::setColor(cr, art::pal::ink);
        cairo_set_line_width(cr, std::max(1.0, s / 48));
        cairo_stroke(cr);
    });
}

}  // namespace

void bakeAppIcons(Pack& pack, const std::string& appId) {
    for (const int size : kAppIconSizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        pack.writePng(dir + "/apps/" + appId + ".png", appIcon(size));
    }
}

}  // namespace bake
