#include "art_internal.h"

namespace bake::art {

void registerBoards(Registry& /*registry*/) {}

}  // namespace bake::art
