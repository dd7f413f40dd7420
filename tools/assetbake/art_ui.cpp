#include "art_internal.h"

namespace bake::art {

void registerUi(Registry& /*registry*/) {}

}  // namespace bake::art
