#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/data/cat_descriptions.h"

namespace purrlux {
namespace {

// The limited-time cats (kind 5), by index in the cat table.
constexpr std::array<int, 45> kLimitedCats = {4,   13,  22,  31,  36,  37,  40,  49,  58,  67,  76,  85,
                                              88,  89,  94,  103, 112, 121, 130, 139, 148, 157, 166, 171,
                                              172, 175, 184, 193, 202, 211, 220, 223, 224, 229, 232, 233,
                                              238, 247, 250, 251, 256, 259, 260, 265, 268};

constexpr std::string_view kLimitedPrefix = "【期間限定】";

// The status panel holds about 24 full-width characters per line at the label
// scale of the detail view; half-width (ASCII) characters take half a cell.
constexpr int kMaxHalfWidthCells = 48;

// Width of a UTF-8 string in half-width cells (ASCII 1, anything else 2), or
// nothing when the bytes are not well-formed UTF-8 (bad lead or continuation
// byte, truncated, overlong, surrogate or beyond U+10FFFF).
std::optional<int> utf8HalfWidthCells(std::string_view text) {
    int cells = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (text.size() - i <= static_cast<size_t>(extra)) return std::nullopt;  // truncated
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr uint32_t kSmallestOfLength[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallestOfLength[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        cells += code < 0x80 ? 1 : 2;
        i += extra + 1;
    }
    return cells;
}

// A missing line reads as empty here so one hole fails the checks instead of crashing them.
std::string_view lineOf(int cat, int line) {
    const char* text = kCatDescriptionLines[cat][line];
    return text ? std::string_view(text) : std::string_view();
}

bool isLimited(int cat) {
    return std::find(kLimitedCats.begin(), kLimitedCats.end(), cat) != kLimitedCats.end();
}

TEST(CatDescriptionsTest, WidthCheckMeasuresAndRejectsMalformedText) {
    EXPECT_EQ(utf8HalfWidthCells(""), 0);
    EXPECT_EQ(utf8HalfWidthCells("abc"), 3);
    EXPECT_EQ(utf8HalfWidthCells("ねこ！"), 6);
    EXPECT_EQ(utf8HalfWidthCells("W数"), 3);
    EXPECT_EQ(utf8HalfWidthCells("\xF0\x9F\x90\xB1"), 2);  // a four-byte code point
    for (const std::string_view bad : {
             std::string_view("\x80"),      // stray continuation byte
             std::string_view("\xE3\x81"),  // truncated three-byte sequence
             std::string_view("\xE3\x81"
                              "a"),                 // continuation replaced by ASCII
             std::string_view("\xC0\xAF"),          // overlong '/'
             std::string_view("\xED\xA0\x80"),      // surrogate half
             std::string_view("\xF4\x90\x80\x80"),  // beyond U+10FFFF
             std::string_view("\xFF"),
         }) {
        EXPECT_FALSE(utf8HalfWidthCells(bad).has_value()) << "accepted a malformed sequence";
    }
}

TEST(CatDescriptionsTest, EveryCatHasThreeFittingWellFormedLines) {
    for (int cat = 0; cat < kCatDescriptionCount; ++cat) {
        for (int line = 0; line < kCatDescriptionLineCount; ++line) {
            const char* text = kCatDescriptionLines[cat][line];
            ASSERT_NE(text, nullptr) << "cat " << cat << " line " << line;
            EXPECT_NE(std::string_view(text), "") << "cat " << cat << " line " << line;
            const std::optional<int> cells = utf8HalfWidthCells(text);
            ASSERT_TRUE(cells.has_value()) << "cat " << cat << " line " << line << " is not UTF-8";
            EXPECT_LE(*cells, kMaxHalfWidthCells) << "cat " << cat << " line " << line << ": " << text;
        }
    }
}

TEST(CatDescriptionsTest, KeepsTheEstablishedTextsOfTheFirstCats) {
    const std::array<std::string_view, 3> sabatora = {
        "礼儀正しく由緒正しい日本ねこ。", "何をするのにも礼に始まり礼で", "終わらないと気が済まない。"};
    const std::array<std::string_view, 3> newYear = {"【期間限定】新年あけましておめでとう！",
                                                     "初春の喜びとともに現れるねこ。",
                                                     "今年も良い年になりますように。"};
    for (int line = 0; line < kCatDescriptionLineCount; ++line) {
        EXPECT_EQ(lineOf(0, line), sabatora[line]) << "line " << line;
        EXPECT_EQ(lineOf(4, line), newYear[line]) << "line " << line;
    }
}

TEST(CatDescriptionsTest, OnlyLimitedCatsAnnounceTheirPeriod) {
    for (int cat = 0; cat < kCatDescriptionCount; ++cat) {
        const std::string_view first = lineOf(cat, 0);
        EXPECT_EQ(first.starts_with(kLimitedPrefix), isLimited(cat)) << "cat " << cat << ": " << first;
        for (int line = 1; line < kCatDescriptionLineCount; ++line) {
            EXPECT_FALSE(lineOf(cat, line).starts_with(kLimitedPrefix)) << "cat " << cat << " line " << line;
        }
    }
}

}  // namespace
}  // namespace purrlux
