#include "game/core/label_text.h"

#include <string>

#include "game/data/number_format.h"
#include "px/label.h"

namespace purrlux {

namespace {

constexpr std::size_t kJoinedRoom = 128 + kWattsTextCapacity;

bool reads(const std::string& text, std::string_view head, std::string_view tail) {
    return text.size() == head.size() + tail.size() &&
           std::string_view(text).substr(0, head.size()) == head &&
           std::string_view(text).substr(head.size()) == tail;
}

}  // namespace

void showText(px::Label& label, std::string_view head, std::string_view tail) {
    if (reads(label.string(), head, tail)) return;
    // One buffer for every label, reused: made at the first call with room
    // for a heading and the longest amount, so a text that grows in play
    // does not grow it. The game runs on one thread.
    static std::string joined = [] {
        std::string room;
        room.reserve(kJoinedRoom);
        return room;
    }();
    joined.assign(head).append(tail);
    label.setString(joined);
}

}  // namespace purrlux
