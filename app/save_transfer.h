// The save as a readable JSON file, out and back in.
//
//   {
//     "format": "purrlux-save",
//     "formatVersion": 1,
//     "saveVersion": "001",
//     "keys": {
//       "BG0": {"type": "bool", "value": true},
//       ...
//     }
//   }
//
// One key a line, sorted, so a file reads (and diffs) well. Doubles that
// JSON cannot hold (inf, nan) are written as the strings "inf", "-inf",
// "nan". An import is checked completely before anything is touched.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "px/store.h"

namespace purrlux {

inline constexpr int kSaveFormatVersion = 1;
// Far above any real save (a few tens of kilobytes): a bigger file is not one.
inline constexpr std::size_t kMaxSaveFileBytes = 1 << 20;

std::string saveToJson(const std::map<std::string, px::StoreValue>& values);

// Parses and checks an export. False with `error` ("line N: key \"K\": ...")
// on the first problem; `values` is only filled on success.
bool saveFromJson(std::string_view text, std::map<std::string, px::StoreValue>& values, std::string& error);

// Makes the store hold exactly `values`: the keys it has beyond them are
// erased, the rest set. Nothing is flushed, so the caller's flush commits
// the whole change as one transaction.
void replaceValues(px::KeyValueStore& store, const std::map<std::string, px::StoreValue>& values);

}  // namespace purrlux
