// Web view: hands a local page to the engine's web-view hook.
#include "px/engine.h"
#include "px/widgets.h"

namespace px {

std::shared_ptr<WebView> WebView::create(Size size) {
    auto view = std::make_shared<WebView>();
    view->setContentSize(size);
    return view;
}

void WebView::loadFile(const std::string& assetPath) {
    file_ = assetPath;
    Engine& e = engine();
    const std::string full = e.files().fullPath(assetPath);
    if (e.webViewHook()) e.webViewHook()(full.empty() ? assetPath : full);
}

void WebView::inspect(Inspector& out) const { out.field("file", file_); }

}  // namespace px
