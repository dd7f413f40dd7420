// A store as text, one key a line: "KEY TYPE VALUE" with TYPE bool, int,
// double or string (the format of tests/game/fixtures). The fuzzer mutates
// saves in this form, so wrong types, odd numbers, missing and repeated keys
// are all one edit away.
#pragma once

#include <string>
#include <string_view>

#include "px/store.h"

namespace purrlux::campaign {

// Puts every line's key into the store (a repeated key: the last line wins).
// Never fails: a line without a known type is skipped, a number that does not
// parse reads as 0, a bool is true only as "true", and a string value is the
// rest of the line, whatever its bytes. Nothing is flushed.
void readStoreText(std::string_view text, px::KeyValueStore& store);

// The store in the same form (sorted by key; doubles with every digit).
std::string storeText(const px::KeyValueStore& store);

}  // namespace purrlux::campaign
