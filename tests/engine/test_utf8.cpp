// The one UTF-8 decoder: well-formed text decodes exactly, and every kind of
// bad byte becomes one U+FFFD per maximal ill-formed part, with decoding
// going on right after it (labels draw it, the baker gives it a glyph).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "px/utf8.h"

namespace px {
namespace {

// Feeds byte strings with known results to the decoder and compares whole code point strings, so a
// wrong number of replacements fails just like a wrong character. A table of named cases drives
// one parameterized test. The encoder is then checked by decoding its output again, so its round
// trips rely on the decoder that the table covers.
constexpr char32_t kBad = kReplacementCharacter;

// The bytes are a std::string and not a C string, so that a case can contain a zero byte.
struct DecodeCase {
    const char* what;
    std::string bytes;
    std::u32string expected;
};

// gtest prints the case by its description instead of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.what;
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesTheExpectedCodePoints) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

// A cut sequence that could still have become valid gives one replacement: E3 81 at the end is
// one. In F0 80 80 AF the 80 may not follow F0, so each of the four bytes is replaced by itself.
// Some literals are split because a hex escape takes in every hex digit that follows, and a "b" or
// "A" would join it. The zero-byte case passes its length, or the string would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(
        DecodeCase{"empty", "", U""},
        DecodeCase{"one to four bytes", "A\xC3\xA9\xE3\x81\xAD\xF0\x9F\x90\xB1", U"A\u00E9\u306D\U0001F431"},
        DecodeCase{"edges of the range", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                   U"\u007F\u0080\uFFFF\U0010FFFF"},
        DecodeCase{"stray continuation bytes",
                   "a\x80\xBF"
                   "b",
                   std::u32string{U'a', kBad, kBad, U'b'}},
        DecodeCase{"sequence cut by the end", "a\xE3\x81", std::u32string{U'a', kBad}},
        DecodeCase{"four-byte sequence cut by the end", "\xF0\x9F\x90", std::u32string{kBad}},
        DecodeCase{"sequence cut by plain text",
                   "\xE3\x81"
                   "A",
                   std::u32string{kBad, U'A'}},
        DecodeCase{"lead byte followed by a lead byte", "\xC3\xE3\x81\xAD", std::u32string{kBad, U'\u306D'}},
        DecodeCase{"overlong two bytes (C0, C1)", "\xC0\x80\xC1\xBF", std::u32string{kBad, kBad, kBad, kBad}},
        DecodeCase{"overlong three bytes", "\xE0\x80\xAF", std::u32string{kBad, kBad, kBad}},
        DecodeCase{"overlong four bytes", "\xF0\x80\x80\xAF", std::u32string{kBad, kBad, kBad, kBad}},
        DecodeCase{"surrogate",
                   "\xED\xA0\x80"
                   "x",
                   std::u32string{kBad, kBad, kBad, U'x'}},
        DecodeCase{"past U+10FFFF", "\xF4\x90\x80\x80", std::u32string{kBad, kBad, kBad, kBad}},
        DecodeCase{"bytes that never start a sequence", "\xF5\xFE\xFF", std::u32string{kBad, kBad, kBad}},
        DecodeCase{"a zero byte is text", std::string("a\0b", 3), std::u32string{U'a', U'\0', U'b'}}));

TEST(Utf8Encode, RoundTripsEveryKindOfCodePointAndReplacesNonCharacters) {
    // The values sit on both sides of each change in length: 7FF is the last two-byte code point
    // and 800 the first of three, FFFF the last of three and 10000 the first of four.
    for (const char32_t c :
         {U'\0', U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\u306D', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        EXPECT_EQ(decodeUtf8(encodeUtf8(c)), std::u32string(1, c)) << static_cast<unsigned long>(c);
    }
    // A surrogate and a value past 10FFFF have no UTF-8 form, so both are written as the three
    // bytes of U+FFFD.
    EXPECT_EQ(encodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(0x110000), "\xEF\xBF\xBD");
    std::string out = "x";
    // Appending keeps the text that is already there.
    appendUtf8(out, U'\u306D');
    EXPECT_EQ(out, "x\xE3\x81\xAD");
}

}  // namespace
}  // namespace px
