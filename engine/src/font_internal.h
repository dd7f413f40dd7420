// Engine-internal side of the fonts the FontCache makes. Labels keep the
// font and the glyph textures they lay out with alive through these hooks,
// so clearing the font cache or the texture cache never leaves a label
// pointing at freed glyphs.
#pragma once

#include <memory>

#include "px/label.h"
#include "px/texture.h"

namespace px::detail {

class CachedFont : public Font, public std::enable_shared_from_this<CachedFont> {
public:
    // Makes glyphs rasterised since the last call visible in their textures
    // (glyph texture pointers may change). Cheap when nothing is new.
    virtual void commit() {}
    // False for a font whose every glyph is known once it is loaded: a
    // label then looks each one up once, with no rasterising pass first.
    virtual bool rasterisesOnDemand() const { return true; }
    // The shared owner of a texture this font's glyphs point at, or nullptr.
    virtual TexturePtr share(const Texture* texture) const = 0;
};

}  // namespace px::detail
