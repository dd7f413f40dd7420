// Screen capture: the finished frame, rendered by the software renderer and
// written to the writable directory once the frame is over.
#include "px/engine.h"

namespace px {

void captureScreen(const std::string& fileName, ImageFormat format,
                   std::function<void(bool ok, const std::string& fullPath)> done) {
    Engine& owner = engine();
    owner.director().defer([&owner, fileName, format, done = std::move(done)] {
        const std::string fullPath = owner.files().writableDir() + fileName;
        Image shot;
        owner.renderScene(shot);
        const bool ok = format == ImageFormat::Jpeg ? writeJpeg(fullPath, shot) : writePng(fullPath, shot);
        if (!ok) owner.log().warn("px", "could not write screen capture: " + fullPath);
        if (done) done(ok, fullPath);
    });
}

}  // namespace px
