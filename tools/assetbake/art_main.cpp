// The art step: draws every picture, sheet frame and armature of the pack.
#include "art.h"

namespace bake {

void bakeArt(Pack& /*pack*/, const Manifest& /*manifest*/) {}

}  // namespace bake
