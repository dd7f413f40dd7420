#include "art_internal.h"

namespace bake::art {

void registerIcons(Registry& /*registry*/) {}

}  // namespace bake::art
