// Engine::renderScene: the running scene through the software renderer, at
// the frame size and with the view the Director computed.
#include <cmath>

#include "px/engine.h"

namespace px {

void Engine::renderScene(Image& out, Color4B clear) {
    DrawList list;
    director().buildDrawList(list);
    const Size frame = director().frameSize();
    Viewport viewport;
    viewport.pixelWidth = static_cast<int>(std::lround(frame.width));
    viewport.pixelHeight = static_cast<int>(std::lround(frame.height));
    viewport.visibleOrigin = director().visibleOrigin();
    viewport.scale = director().contentScale();
    SoftwareRenderer{}.render(list, viewport, clear, out);
}

}  // namespace px
