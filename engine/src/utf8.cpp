/*
 * Converts between UTF-8 bytes and code points, putting kReplacementCharacter in place of whatever
 * is not valid. Decoding takes the length from the lead byte, checks each following byte against
 * its legal range and resumes at the first byte that did not fit, so a broken sequence does not
 * swallow the character after it. Encoding picks one to four bytes by the size of the code point.
 * No state is kept between calls.
 */
#include "px/utf8.h"

namespace px {

namespace {

// Bytes a sequence starting with `lead` has; 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

struct ByteRange {
    unsigned char low;
    unsigned char high;
};

// The second byte's legal range narrows for four leads: that alone rules out
// overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
ByteRange secondByteRange(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {0x80, 0xBF};
    }
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point uses at least one byte, so this is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        if (length <= 1) {
            out.push_back(length == 1 ? char32_t{lead} : kReplacementCharacter);
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: mask 1F, 0F or 07 for lengths 2, 3 and 4. E2 82 AC starts
        // as 2, then becomes 82 and 20AC.
        char32_t codepoint = lead & (0x7Fu >> length);
        std::size_t next = i + 1;
        int taken = 1;
        for (; taken < length && next < text.size(); ++taken, ++next) {
            const auto byte = static_cast<unsigned char>(text[next]);
            const ByteRange range = taken == 1 ? secondByteRange(lead) : ByteRange{0x80, 0xBF};
            if (byte < range.low || byte > range.high) break;
            codepoint = (codepoint << 6) | (byte & 0x3Fu);
        }
        // A cut sequence gives one replacement: E2 82 41 yields it once, then "A".
        out.push_back(taken == length ? codepoint : kReplacementCharacter);
        i = next;
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        // For example, E9 becomes C3 A9.
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

std::string encodeUtf8(char32_t codepoint) {
    std::string out;
    appendUtf8(out, codepoint);
    return out;
}

}  // namespace px
