// The browser save's encoding (see store_codec.h):
//   {"format":"purrlux-store","version":1,"values":{"key":["i",42],...}}
// with the type letters b (bool), i (64-bit int), d (double) and s (string).
// JSON has no infinities or NaN, so those doubles are written as text.
#include "web/store_codec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace px::web {

namespace {

using nlohmann::json;

// Turns the store's map into one line of JSON and back. Encoding tags each value with a type
// letter, so that decoding restores the same StoreValue alternative instead of guessing it from
// the JSON. Decoding is all or nothing: a wrong header or a single bad entry yields no map at all.
// The encode and decode helpers must change together, along with kVersion if old saves can no
// longer be read.
constexpr const char* kFormat = "purrlux-store";
constexpr int kVersion = 1;

json encodeDouble(double v) {
    // The JSON library would write a non-finite number as null, which decodeDouble() refuses, so
    // one NaN would cost the whole save.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

std::optional<double> decodeDouble(const json& v) {
    // Integers pass too, so an entry holding 3 rather than 3.0 still reads as a double.
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& text = v.get_ref<const std::string&>();
    if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

json encodeValue(const StoreValue& value) {
    // The cases follow the order of StoreValue's alternatives: reordering them makes std::get
    // throw, and a new one would land in the string case.
    switch (value.index()) {
        case 0:
            return json::array({"b", std::get<bool>(value)});
        case 1:
            return json::array({"i", std::get<std::int64_t>(value)});
        case 2:
            return json::array({"d", encodeDouble(std::get<double>(value))});
        default:
            return json::array({"s", std::get<std::string>(value)});
    }
}

std::optional<StoreValue> decodeValue(const json& entry) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return std::nullopt;
    const std::string& type = entry[0].get_ref<const std::string&>();
    const json& v = entry[1];
    if (type == "b" && v.is_boolean()) return StoreValue{v.get<bool>()};
    // The parser stores 42 as unsigned and -42 as signed, and both count as integers here. 42.0 is
    // a float and falls through to the final refusal.
    if (type == "i" && v.is_number_integer()) {
        // An unsigned value past int64 would wrap: not ours, so not a save.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
        return StoreValue{v.get<std::int64_t>()};
    }
    if (type == "d") {
        if (const std::optional<double> d = decodeDouble(v)) return StoreValue{*d};
        return std::nullopt;
    }
    if (type == "s" && v.is_string()) return StoreValue{v.get<std::string>()};
    return std::nullopt;
}

}  // namespace

std::string encodeStore(const std::map<std::string, StoreValue>& values) {
    // Starts as an object so that an empty store is written as {}; a default json is null, which
    // decodeStore() rejects.
    json entries = json::object();
    for (const auto& [key, value] : values) entries[key] = encodeValue(value);
    const json doc = {{"format", kFormat}, {"version", kVersion}, {"values", std::move(entries)}};
    // Invalid UTF-8 in a string value is replaced rather than failing the
    // whole save.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::map<std::string, StoreValue>> decodeStore(const std::string& text) {
    // Without exceptions, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;
    const auto format = doc.find("format");
    const auto version = doc.find("version");
    const auto entries = doc.find("values");
    // Each iterator is compared with end() before it is dereferenced, so a missing field is
    // refused rather than read.
    if (format == doc.end() || *format != kFormat || version == doc.end() || *version != kVersion ||
        entries == doc.end() || !entries->is_object())
        return std::nullopt;
    std::map<std::string, StoreValue> values;
    for (const auto& [key, entry] : entries->items()) {
        std::optional<StoreValue> value = decodeValue(entry);
        if (!value) return std::nullopt;
        values.emplace(key, std::move(*value));
    }
    return values;
}

}  // namespace px::web
