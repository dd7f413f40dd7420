#include "art_internal.h"

namespace bake::art {

void registerAnimations(Registry& /*registry*/) {}

}  // namespace bake::art
