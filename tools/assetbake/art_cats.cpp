#include "art_internal.h"

namespace bake::art {

std::map<std::string, Surface> bakeCats(Pack& /*pack*/, const Manifest& /*manifest*/) { return {}; }

Surface catPortrait(const Manifest& /*manifest*/, int /*index*/, int width, int height) { return Surface(width, height); }

Surface sleepingCatPortrait(int width, int height) { return Surface(width, height); }

}  // namespace bake::art
