// Stand-in art step used only while no art_*.cpp exists: it draws nothing, so
// Pack::finish() fills every picture with a labelled stand-in.
#include "art.h"

namespace bake {

void bakeArt(Pack&, const Manifest&) {}

}  // namespace bake
