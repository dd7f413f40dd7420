// Engine::renderScene: the running scene through the software renderer, at
// the frame size and with the view the Director computed.

#include "px/engine.h"

namespace px {

void Engine::renderScene(Image& out, Color4B clear) {
    DrawList list;
    director().buildDrawList(list);
    SoftwareRenderer{}.render(list, director().viewport(), clear, out);
}

}  // namespace px
