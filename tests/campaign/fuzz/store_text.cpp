/*
 * Turns a store into lines of text and back, so that the text can be mutated between the two.
 * Reading cuts the text into lines, splits each at its first two spaces and picks the setter by
 * the type word. Writing puts out the same type words, so the two directions must change together.
 */
#include "tests/campaign/fuzz/store_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace purrlux::campaign {

namespace {

// strtoll and strtod need a terminated string; the fuzzer's text is not.
std::int64_t parseInt(std::string_view text) {
    const std::string copy(text);
    errno = 0;
    return std::strtoll(copy.c_str(), nullptr, 10);  // saturates at the ends of the range
}

// Text that does not start with a number, the empty value included, gives 0, and trailing
// characters after a number are ignored: "1.5x" reads as 1.5.
double parseDouble(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);  // "nan", "inf", hex and overflows included
}

void readLine(std::string_view line, px::KeyValueStore& store) {
    const std::size_t keyEnd = line.find(' ');
    if (keyEnd == std::string_view::npos) return;
    const std::string key(line.substr(0, keyEnd));
    const std::string_view rest = line.substr(keyEnd + 1);
    const std::size_t typeEnd = rest.find(' ');
    // Without a second space typeEnd is npos, so the type is the whole rest and the value stays
    // empty: "K string" stores an empty string.
    const std::string_view type = rest.substr(0, typeEnd);
    const std::string_view value =
        typeEnd == std::string_view::npos ? std::string_view() : rest.substr(typeEnd + 1);
    if (type == "bool") {
        store.setBool(key, value == "true");
    } else if (type == "int") {
        store.setInt64(key, parseInt(value));
    } else if (type == "double") {
        store.setDouble(key, parseDouble(value));
    } else if (type == "string") {
        store.setString(key, std::string(value));
    }
}

std::string valueText(const px::StoreValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return std::string("bool ") + (*b ? "true" : "false");
    if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) return "int " + std::to_string(*i);
    if (const double* d = std::get_if<double>(&value)) {
        // 17 significant digits bring back the exact double. The longest finite result, such as
        // -1.7976931348623157e+308, takes 24 characters and fits.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return std::string("double ") + text;
    }
    return "string " + std::get<std::string>(value);
}

}  // namespace

void readStoreText(std::string_view text, px::KeyValueStore& store) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        readLine(text.substr(0, end), store);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string storeText(const px::KeyValueStore& store) {
    std::string out;
    for (const auto& [key, value] : store.all()) out += key + " " + valueText(value) + "\n";
    return out;
}

}  // namespace purrlux::campaign
