// The save as JSON (see save_transfer.h).
#include "app/save_transfer.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "game/data/save_layout.h"

namespace purrlux {

namespace {

using nlohmann::json;

// Writes the key-value store's contents as JSON text and reads such text back under strict checks.
// Going out, each value is written with its store type name. Coming in, the text passes the size
// limit, the parser, the header fields, the decoding of each key and finally the game's save
// layout, and the first failure stops it with a message that names a line. Parsed JSON carries no
// positions here, so the line helpers search the raw text again. Applying the values to a store is
// a separate step that expects a map already checked.
constexpr const char* kFormat = "purrlux-save";

// Infinities and NaN become strings because nlohmann would otherwise dump them as null, which
// could not be read back as the same value. The final std::get throws if the variant holds a type
// not tested above.
json valueJson(const px::StoreValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) {
        if (std::isnan(*d)) return "nan";
        if (std::isinf(*d)) return *d < 0 ? "-inf" : "inf";
        return *d;
    }
    return std::get<std::string>(v);
}

// 1-based line of a byte offset.
int lineAt(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// The line where `"key":` is written: inside the "keys" object (the first
// one after it; keys are unique in a valid file), or at the top.
int lineOfKey(std::string_view text, const std::string& key, bool topLevel = false) {
    const std::size_t keys = topLevel ? 0 : text.find("\"keys\"");
    // Dumping the key quotes and escapes it just as saveToJson does, and the closing quote stops
    // BG0 from matching the start of a longer key.
    const std::string quoted = json(key).dump();
    std::size_t at = text.find(quoted, keys == std::string_view::npos ? 0 : keys);
    while (at != std::string_view::npos) {
        std::size_t after = at + quoted.size();
        while (after < text.size() &&
               (text[after] == ' ' || text[after] == '\t' || text[after] == '\n' || text[after] == '\r'))
            ++after;
        // Without a colon after it the match is a string value, not a key, so the search goes on
        // one character further.
        if (after < text.size() && text[after] == ':') return lineAt(text, at);
        at = text.find(quoted, at + 1);
    }
    return lineAt(text, keys == std::string_view::npos ? 0 : keys);
}

// Reads a value strictly by its declared type, with nullopt for a mismatch or an unknown type
// name. A double may be written 3 or 3.0, but an int written 3.0 is refused. Ranges are not looked
// at here; checkValue does that later.
std::optional<px::StoreValue> decode(const std::string& type, const json& value) {
    if (type == "bool" && value.is_boolean()) return px::StoreValue{value.get<bool>()};
    if (type == "int" && value.is_number_integer()) return px::StoreValue{value.get<std::int64_t>()};
    if (type == "double") {
        if (value.is_number()) return px::StoreValue{value.get<double>()};
        if (value == "inf") return px::StoreValue{std::numeric_limits<double>::infinity()};
        if (value == "-inf") return px::StoreValue{-std::numeric_limits<double>::infinity()};
        if (value == "nan") return px::StoreValue{std::numeric_limits<double>::quiet_NaN()};
        return std::nullopt;
    }
    if (type == "string" && value.is_string()) return px::StoreValue{value.get<std::string>()};
    return std::nullopt;
}

// The store type an encoding is kept as.
const char* storeTypeOf(SaveEncoding encoding) {
    switch (encoding) {
        case SaveEncoding::Flag:
            return "bool";
        case SaveEncoding::Real:
            return "double";
        case SaveEncoding::Seconds:
            return "int";
        case SaveEncoding::ShortText:
        case SaveEncoding::Text:
            return "string";
    }
    return "string";
}

std::string number(double v) {
    json j = v;
    if (v == static_cast<double>(static_cast<std::int64_t>(v))) j = static_cast<std::int64_t>(v);
    return j.dump();
}

std::string rangeText(const SaveEntry& entry) {
    std::string text = number(entry.min) + ".." + number(entry.max);
    if (entry.alsoLegal) text += " or " + number(*entry.alsoLegal);
    return text;
}

// A value as the game would keep it: the right type, and in the range
// loading keeps unchanged (anything loading would repair is refused, so an
// import never loads as something other than what the file says).
bool checkValue(const SaveEntry& entry, const px::StoreValue& value, std::string& problem) {
    const char* type = storeTypeOf(entry.encoding);
    // This has to come before the switch: the std::get calls there throw if the value holds
    // another type.
    if (std::string(px::storeTypeName(value)) != type) {
        problem = std::string("is a ") + px::storeTypeName(value) + ", the game keeps a " + type;
        return false;
    }
    double numeric = 0;
    switch (entry.encoding) {
        case SaveEncoding::Flag:
            return true;
        case SaveEncoding::Text:
            if (std::get<std::string>(value) == kSaveVersion) return true;
            problem = std::string("must be \"") + kSaveVersion + "\"";
            return false;
        case SaveEncoding::Real:
            numeric = std::get<double>(value);
            break;
        case SaveEncoding::Seconds:
            numeric = static_cast<double>(std::get<std::int64_t>(value));
            break;
        case SaveEncoding::ShortText: {
            const std::string& text = std::get<std::string>(value);
            const std::int16_t parsed = shortFromText(text);
            // Parsing and writing again must give back the same characters, so a spelling the game
            // would not produce is refused even if it parses to a number.
            if (shortText(parsed) != text) {
                problem = "\"" + text + "\" is not a whole number as the game writes it";
                return false;
            }
            numeric = parsed;
            break;
        }
    }
    // inSaveRange alone decides; the isfinite test below only picks the wording of the message.
    if (inSaveRange(entry, numeric)) return true;
    problem = std::isfinite(numeric) ? number(numeric) + " is outside " + rangeText(entry)
                                     : "is not a finite number";
    return false;
}

// Checks both directions: each key given must be known with a legal value, and each key of the
// layout must be given. Problems are found in the map's sorted key order, which need not be the
// order of the lines in the file.
bool checkAgainstLayout(std::string_view text, const std::map<std::string, px::StoreValue>& values,
                        std::string& error) {
    for (const auto& [key, value] : values) {
        const std::string where = "line " + std::to_string(lineOfKey(text, key)) + ": key \"" + key + "\": ";
        const std::optional<SaveKeyRef> ref = findSaveKey(key);
        if (!ref) {
            error = where + "the game keeps no such key";
            return false;
        }
        std::string problem;
        if (!checkValue(*ref->entry, value, problem)) {
            error = where + problem;
            return false;
        }
    }
    std::string missing;
    forEachSaveKey([&](const std::string& key, const SaveEntry&, int) {
        // The visitor has no way to stop the walk, so the empty test keeps the first missing key
        // and ignores later ones.
        if (missing.empty() && !values.count(key)) missing = key;
    });
    if (!missing.empty()) {
        // A missing key has no line of its own, so the message gives the line of the "keys"
        // object.
        error = "line " + std::to_string(lineOfKey(text, "keys", true)) + ": key \"" + missing +
                "\" is missing (a save holds every key)";
        return false;
    }
    return true;
}

}  // namespace

// The layout is built by hand because a json dump puts either everything on one line or each
// nested field on its own line. json only quotes and escapes the pieces, and the std::map supplies
// the sorted order.
std::string saveToJson(const std::map<std::string, px::StoreValue>& values) {
    const auto version = values.find(saveKey(SaveId::Version));
    const std::string saveVersion =
        version != values.end() && std::holds_alternative<std::string>(version->second)
            ? std::get<std::string>(version->second)
            : std::string();
    std::string out = "{\n";
    out += "  \"format\": " + json(kFormat).dump() + ",\n";
    out += "  \"formatVersion\": " + std::to_string(kSaveFormatVersion) + ",\n";
    out += "  \"saveVersion\": " + json(saveVersion).dump() + ",\n";
    out += "  \"keys\": {";
    bool first = true;
    for (const auto& [key, value] : values) {
        // The separator goes before each entry, which leaves no trailing comma; with no entries
        // the object closes at once as {}.
        out += first ? "\n" : ",\n";
        first = false;
        json entry = json::object();
        out += "    " + json(key).dump() + ": {\"type\": " + json(px::storeTypeName(value)).dump() +
               ", \"value\": " + valueJson(value).dump() + "}";
    }
    out += first ? "}\n" : "\n  }\n";
    out += "}\n";
    return out;
}

bool saveFromJson(std::string_view text, std::map<std::string, px::StoreValue>& values, std::string& error) {
    // Tested before parsing, so an oversized text costs no parse and no memory for a document.
    if (text.size() > kMaxSaveFileBytes) {
        error = "the file is " + std::to_string(text.size()) + " bytes, more than any save (" +
                std::to_string(kMaxSaveFileBytes) + ")";
        return false;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and lineAt takes an offset from 0, so byte 1 becomes
        // offset 0. The guard keeps a byte of 0 from wrapping round to a huge unsigned offset.
        error = "line " + std::to_string(lineAt(text, e.byte > 0 ? e.byte - 1 : 0)) + ": not valid JSON (" +
                e.what() + ")";
        return false;
    }
    // is_object must come first, since value() throws on anything else and only parse errors are
    // caught above. A missing field defaults to null, which compares unequal, so here and in the
    // two checks below absent and wrong are handled alike.
    if (!doc.is_object() || doc.value("format", json()) != kFormat) {
        error = "line 1: not a Purrlux save export (\"format\" is not \"" + std::string(kFormat) + "\")";
        return false;
    }
    if (doc.value("formatVersion", json()) != kSaveFormatVersion) {
        error = "line " + std::to_string(lineOfKey(text, "formatVersion", true)) +
                ": \"formatVersion\" must be " + std::to_string(kSaveFormatVersion);
        return false;
    }
    if (doc.value("saveVersion", json()) != kSaveVersion) {
        error = "line " + std::to_string(lineOfKey(text, "saveVersion", true)) +
                ": \"saveVersion\" must be \"" + kSaveVersion + "\" (this build reads no other save layout)";
        return false;
    }
    const json keys = doc.value("keys", json());
    if (!keys.is_object()) {
        error = "line 1: no \"keys\" object";
        return false;
    }
    std::map<std::string, px::StoreValue> parsed;
    for (const auto& [key, entry] : keys.items()) {
        const std::string where = "line " + std::to_string(lineOfKey(text, key)) + ": key \"" + key + "\": ";
        // entry is const, and operator[] on a const json requires the key to exist, so the
        // contains tests have to come before the lookup.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") ||
            !entry["type"].is_string()) {
            error = where + "needs {\"type\": ..., \"value\": ...}";
            return false;
        }
        const std::string type = entry["type"].get<std::string>();
        std::optional<px::StoreValue> value = decode(type, entry["value"]);
        if (!value) {
            error = where + "the value " + entry["value"].dump() + " is not a " + type +
                    (type == "bool" || type == "int" || type == "double" || type == "string"
                         ? std::string()
                         : std::string(" (types are bool, int, double, string)"));
            return false;
        }
        parsed.emplace(key, std::move(*value));
    }
    if (!checkAgainstLayout(text, parsed, error)) return false;
    // The caller's map is replaced as a whole, and only here; until this point everything is
    // gathered in parsed, so a refused file leaves the old contents alone.
    values = std::move(parsed);
    return true;
}

void replaceValues(px::KeyValueStore& store, const std::map<std::string, px::StoreValue>& values) {
    std::vector<std::string> stale;
    // Stale keys are collected first and erased afterwards, so the loop never walks the store's
    // entries while they are being removed.
    for (const auto& entry : store.all()) {
        if (!values.count(entry.first)) stale.push_back(entry.first);
    }
    for (const std::string& key : stale) store.erase(key);
    for (const auto& [key, value] : values) store.setValue(key, value);
}

}  // namespace purrlux
