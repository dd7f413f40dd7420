// Setting the text of labels that are refreshed every frame: the label is
// touched only when its text really changes, and the text is never built
// as a new std::string on the heap.
#pragma once

#include <string_view>

namespace px {
class Label;
}

namespace purrlux {

// Gives `label` the text `head` followed by `tail`, unless it already reads so.
void showText(px::Label& label, std::string_view head, std::string_view tail = {});

}  // namespace purrlux
