#include "game/core/label_text.h"

#include <string>

#include "px/label.h"

namespace purrlux {

namespace {

bool reads(const std::string& text, std::string_view head, std::string_view tail) {
    return text.size() == head.size() + tail.size() &&
           std::string_view(text).substr(0, head.size()) == head &&
           std::string_view(text).substr(head.size()) == tail;
}

}  // namespace

void showText(px::Label& label, std::string_view head, std::string_view tail) {
    if (reads(label.string(), head, tail)) return;
    // One buffer for every label: it grows to the longest text once and is
    // reused from then on. The game runs on one thread.
    static std::string joined;
    joined.assign(head).append(tail);
    label.setString(joined);
}

}  // namespace purrlux
