#include "art_internal.h"

namespace bake::art {

void registerBackgrounds(Registry& /*registry*/) {}

}  // namespace bake::art
