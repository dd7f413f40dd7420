// Small helpers shared by everything that builds armatures.
#include <algorithm>
#include <cmath>

#include "art_internal.h"

namespace bake::art {

// Cuts drawn surfaces down to their visible pixels and fills in the keyframe and movement records
// of an armature. Cropping reports where the middle of the kept rectangle lies from the origin
// (ox, oy), so a trimmed picture can still be placed correctly. Movement lengths and loops start
// from the caller's defaults and give way to what the export entry lists.
Surface cropToContent(const Surface& source, double ox, double oy, double& centreX, double& centreY,
                      int padding) {
    // Cairo may still hold pending drawing, so flush before reading the pixels directly.
    cairo_surface_flush(source.get());
    const int w = source.width(), h = source.height();
    const int stride = cairo_image_surface_get_stride(source.get());
    const unsigned char* data = cairo_image_surface_get_data(source.get());
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Alpha is the top byte of the pixel; values 0 to 2 count as empty, so faint
            // antialiasing doesn't widen the box.
            if ((row[x] >> 24) < 3) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) {
        // Nothing drawn: a one-pixel transparent frame keeps the bone valid.
        centreX = 0;
        centreY = 0;
        return Surface(2, 2);
    }
    minX = std::max(0, minX - padding);
    minY = std::max(0, minY - padding);
    maxX = std::min(w - 1, maxX + padding);
    maxY = std::min(h - 1, maxY + padding);
    const int cw = maxX - minX + 1, ch = maxY - minY + 1;
    Surface out(cw, ch);
    {
        Canvas c(out);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c, source.get(), -minX, -minY);
        cairo_paint(c);
    }
    // X grows right and y grows up from the origin: with minX 10, cw 20 and ox 15, centreX is 5.
    centreX = (minX + cw / 2.0) - ox;
    centreY = oy - (minY + ch / 2.0);
    return out;
}

KeyframeDef key(int frame, float x, float y, float rotation, float scaleX, float scaleY, float opacity,
                int display) {
    KeyframeDef k;
    k.frame = frame;
    k.x = x;
    k.y = y;
    k.rotation = rotation;
    k.scaleX = scaleX;
    k.scaleY = scaleY;
    k.opacity = opacity;
    k.display = display;
    return k;
}

// Halves round away from zero: at(0.5, 25) is 13.
int at(double fraction, int frames) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * frames));
}

const ArmatureEntry* armatureEntry(const ExportEntry& entry, const std::string& name) {
    for (const ArmatureEntry& a : entry.armatures)
        if (a.name == name) return &a;
    // An unlisted name falls back to the first armature; null means there are none.
    return entry.armatures.empty() ? nullptr : &entry.armatures.front();
}

MovementDef movementFor(const ArmatureEntry* armature, const std::string& name, int defaultFrames,
                        bool defaultLoop) {
    MovementDef m;
    m.name = name;
    m.frames = defaultFrames;
    m.loop = defaultLoop;
    if (armature)
        if (const MovementEntry* listed = armature->movement(name)) {
            m.frames = listed->frames;
            m.loop = listed->loop;
        }
    return m;
}

}  // namespace bake::art
