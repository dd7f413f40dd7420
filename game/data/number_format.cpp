#include "game/data/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "game/data/game_layer.h"

namespace purrlux {

namespace {

// Appends to a fixed buffer. The capacity is chosen for the longest text, so
// the bound only guards against a mistake in that sum.
class Appender {
public:
    Appender(char* chars, std::size_t capacity) : chars_(chars), capacity_(capacity) {}
    void add(std::string_view text) {
        for (const char c : text) add(c);
    }
    void add(char c) {
        if (length_ < capacity_) chars_[length_++] = c;
    }
    std::size_t length() const { return length_; }

private:
    char* chars_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

// Myriad unit words by the number of digits that follow them.
std::string_view unitBefore(std::size_t digitsRemaining) {
    switch (digitsRemaining) {
        case 16:
            return "京";
        case 12:
            return "兆";
        case 8:
            return "億";
        case 4:
            return "万";
        default:
            return {};
    }
}

void appendCommaGroups(Appender& out, std::string_view digits) {
    const std::size_t count = digits.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0 && (count - k) % 3 == 0) out.add(',');
        out.add(digits[k]);
    }
}

// Returns whether the fraction still belongs after the digits: from 1兆 on the
// text stops at a unit word (万 below 1京, 億 from 1京 on), so neither the
// last groups nor the fraction are shown.
bool appendMyriadUnits(Appender& out, std::string_view digits) {
    const std::size_t count = digits.size();
    const std::size_t stopAt = count >= 17 ? 8 : (count >= 13 ? 4 : 0);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t remaining = count - k;
        if (k > 0) {
            out.add(unitBefore(remaining));
            if (remaining == stopAt) return false;
        }
        out.add(digits[k]);
    }
    return true;
}

}  // namespace

// std::to_chars renders exactly what printf does, about six times faster, and
// the blackboard formats the watts every frame; a standard library without it
// (the browser build's) uses printf.
std::string_view formatFixedTo(char* out, std::size_t capacity, double value, int decimals) {
    decimals = decimals == 0 || decimals == 1 ? decimals : 2;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const std::to_chars_result rendered =
        std::to_chars(out, out + capacity, value, std::chars_format::fixed, decimals);
    if (rendered.ec != std::errc{}) return {};
    return {out, static_cast<std::size_t>(rendered.ptr - out)};
#else
    const char* format = decimals == 0 ? "%.0f" : (decimals == 1 ? "%.1f" : "%.2f");
    const int length = std::snprintf(out, capacity, format, value);
    if (length <= 0 || capacity == 0) return {};
    return {out, std::min(static_cast<std::size_t>(length), capacity - 1)};
#endif
}

std::string_view formatWattsTo(WattsText& out, int style, double value, int decimals) {
    // 1e308 has 309 integer digits; the buffer holds any double's rendering.
    char rendered[kFixedTextCapacity];
    const std::string_view text = formatFixedTo(rendered, sizeof rendered, value, decimals);

    const std::size_t signLength = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::size_t digitsEnd = signLength;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
    const std::string_view sign = text.substr(0, signLength);
    const std::string_view digits = text.substr(signLength, digitsEnd - signLength);
    const std::string_view fraction = text.substr(digitsEnd);

    Appender appender(out.chars_, sizeof out.chars_);
    appender.add(sign);
    bool keepFraction = true;
    if (style == kNumberStyleComma) {
        appendCommaGroups(appender, digits);
    } else {
        keepFraction = appendMyriadUnits(appender, digits);
    }
    if (keepFraction) appender.add(fraction);
    appender.add('w');
    out.length_ = appender.length();
    return out.view();
}

void formatWattsInto(std::string& out, int style, double value, int decimals) {
    WattsText text;
    out.assign(formatWattsTo(text, style, value, decimals));
}

std::string formatWatts(int style, double value, int decimals) {
    std::string out;
    formatWattsInto(out, style, value, decimals);
    return out;
}

void GameLayer::insComma(int style, double value, int decimals) {
    formatWattsInto(numberText, style, value, decimals);
}

}  // namespace purrlux
