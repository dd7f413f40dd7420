#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "game/data/number_format.h"

namespace purrlux {
namespace {

struct FormatCase {
    int style;
    double value;
    int decimals;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << "style " << c.style << ", value " << c.value << ", decimals " << c.decimals;
}

class WattsFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WattsFormat, RendersExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatWatts(c.style, c.value, c.decimals), c.expected) << ::testing::PrintToString(c);
}

// Every worked example of the formatting rule, one row each.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, WattsFormat,
                         ::testing::Values(FormatCase{0, 0, 0, "0w"},                            //
                                           FormatCase{0, 1234, 0, "1,234w"},                     //
                                           FormatCase{0, 1234567, 0, "1,234,567w"},              //
                                           FormatCase{0, 0.2, 1, "0.2w"},                        //
                                           FormatCase{0, 1234567, 1, "1,234,567.0w"},            //
                                           FormatCase{0, 0.5, 2, "0.50w"},                       //
                                           FormatCase{0, 1234.5, 2, "1,234.50w"},                //
                                           FormatCase{0, -123, 0, "-123w"},                      //
                                           FormatCase{0, -1234, 0, "-1,234w"},                   //
                                           FormatCase{1, 1234, 0, "1234w"},                      //
                                           FormatCase{1, 12345, 0, "1万2345w"},                  //
                                           FormatCase{1, 123456789, 0, "1億2345万6789w"},        //
                                           FormatCase{1, 12345.5, 1, "1万2345.5w"},              //
                                           FormatCase{1, 1234567890123, 0, "1兆2345億6789万w"},  //
                                           FormatCase{1, 1e12, 1, "1兆0000億0000万w"},           //
                                           FormatCase{1, 1e12, 2, "1兆0000億0000万w"},           //
                                           FormatCase{1, 1e16, 2, "1京0000兆0000億w"},           //
                                           FormatCase{1, 1e17, 0, "10京0000兆0000億w"},          //
                                           FormatCase{1, 1e17, 1, "10京0000兆0000億w"},          //
                                           FormatCase{1, 1e17, 2, "10京0000兆0000億w"},          //
                                           FormatCase{1, -12345, 0, "-1万2345w"}));

// Boundaries of the unit words and the shortening, the sign, and styles other
// than 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, WattsFormat,
    ::testing::Values(FormatCase{1, -1234, 0, "-1234w"},       // four digits: no unit
                      FormatCase{1, 10000, 2, "1万0000.00w"},  // below 1兆 the fraction stays
                      FormatCase{1, 999999999999.5, 1, "9999億9999万9999.5w"},      // twelve digits
                      FormatCase{1, 9999999999999998.0, 0, "9999兆9999億9999万w"},  // sixteen digits
                      FormatCase{1, 1.5e20, 0, "15000京0000兆0000億w"},             // nothing above 京
                      FormatCase{7, 12345, 0, "1万2345w"},  // any non-zero style is units
                      FormatCase{-1, 12345, 0, "1万2345w"},
                      FormatCase{0, 1e17, 2, "100,000,000,000,000,000.00w"},  // the watts cap
                      FormatCase{0, 123, 0, "123w"},                          // three digits: no comma
                      FormatCase{0, 2.345, 5, "2.35w"},  // decimals outside 0..1 render two places
                      FormatCase{0, 2.5, 0, "2w"},       // printf rounding (half to even)
                      FormatCase{0, 0.125, 2, "0.12w"},  // a tie of two decimals, also to even
                      FormatCase{0, 1.005, 2, "1.00w"},  // the double is just below 1.005
                      FormatCase{1, -0.4, 0, "-0w"}));   // printf keeps the sign of a rounded negative

TEST(WattsFormatInto, OverwritesPreviousText) {
    std::string text = "a much longer previous text than the next one";
    formatWattsInto(text, 0, 5, 0);
    EXPECT_EQ(text, "5w");
}

TEST(WattsFormatInto, NonFiniteValuesDoNotBreakTheText) {
    std::string text;
    formatWattsInto(text, 1, std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ(text, "infw");
    formatWattsInto(text, 0, -std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(text, "-infw");
}

// The fixed buffer must hold the longest text whole: the largest doubles in
// both styles, and the 1e17 watts cap.
TEST(WattsFormatTo, TheLongestNumbersFitWhole) {
    const double largest = std::numeric_limits<double>::max();
    WattsText text;

    const std::string_view commas = formatWattsTo(text, kNumberStyleComma, -largest, 2);
    EXPECT_EQ(commas.size(), kWattsTextCapacity);  // 1 + 309 digits + 102 commas + ".00" + "w"
    EXPECT_EQ(commas.substr(0, 16), "-179,769,313,486");
    EXPECT_EQ(commas.substr(commas.size() - 15), "124,858,368.00w");

    const std::string_view units = formatWattsTo(text, kNumberStyleUnits, largest, 2);
    EXPECT_EQ(units.substr(0, 6), "179769");
    const std::string_view unitsEnd = "京4026兆1841億w";  // the last 16 digits are 4026184124858368
    EXPECT_EQ(units.size(), 293 + unitsEnd.size());       // the 293 digits above 京, then the end
    EXPECT_EQ(units.substr(units.size() - unitsEnd.size()), unitsEnd);

    EXPECT_EQ(formatWattsTo(text, kNumberStyleComma, 1e17, 2), "100,000,000,000,000,000.00w");
    EXPECT_EQ(formatWattsTo(text, kNumberStyleUnits, 1e17, 2), "10京0000兆0000億w");
}

}  // namespace
}  // namespace purrlux
