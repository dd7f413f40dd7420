// The browser save as one text value: every key with its type and value.
//
// The browser store writes the whole store as one value in one operation, so
// a closed tab or a crash leaves either the old save or the new one, never a
// mix. This is the encoding, free of the browser so it is tested natively.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "px/store.h"

namespace px::web {

std::string encodeStore(const std::map<std::string, StoreValue>& values);

// The values, or nothing when the text is not a whole, well-formed save
// (truncated, edited, another format or a newer version).
std::optional<std::map<std::string, StoreValue>> decodeStore(const std::string& text);

}  // namespace px::web
