#include "art_internal.h"

namespace bake::art {

void registerBrand(Registry& /*registry*/) {}

}  // namespace bake::art
