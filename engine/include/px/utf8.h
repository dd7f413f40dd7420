// UTF-8 text to code points and back: the one decoder the engine's labels,
// the game and the asset baker share, so a text measures, draws and gets its
// glyphs baked the same way everywhere.
//
// Malformed input never stops decoding. Each maximal ill-formed part (a stray
// continuation byte, a lead byte without enough continuation bytes, an
// overlong form, a surrogate, a value past U+10FFFF, the bytes C0, C1 and
// F5..FF) becomes one U+FFFD, and decoding goes on right after it.
#pragma once

#include <string>
#include <string_view>

namespace px {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string decodeUtf8(std::string_view text);
// The same into `out` (replaced), which keeps its capacity: decoding into a
// reused buffer allocates only when the text outgrows it.
void decodeUtf8(std::string_view text, std::u32string& out);

// Appends one code point; surrogates and values past U+10FFFF are written as
// U+FFFD, so the output is always well-formed.
void appendUtf8(std::string& out, char32_t codepoint);
std::string encodeUtf8(char32_t codepoint);

}  // namespace px
