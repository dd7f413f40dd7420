// The web view: remembers the page and hands its full path to the engine's
// web-view hook, which decides what showing it means on this backend.
#include "px/engine.h"
#include "px/widgets.h"

namespace px {

std::shared_ptr<WebView> WebView::create(Size size) {
    auto view = std::make_shared<WebView>();
    view->setContentSize(size);
    return view;
}

// A missing page is still recorded (the dump shows what was asked for); the
// hook is not called, as there is nothing to open.
void WebView::loadFile(const std::string& assetPath) {
    file_ = assetPath;
    Engine& e = engine();
    const std::string fullPath = e.files().fullPath(assetPath);
    if (fullPath.empty()) {
        e.log().warn("px", "missing web page: " + assetPath);
        return;
    }
    const auto hook = e.webViewHook();  // a copy: the hook may replace itself
    if (hook) hook(fullPath);
}

void WebView::inspect(Inspector& out) const {
    out.field("file", file_);
}

}  // namespace px
