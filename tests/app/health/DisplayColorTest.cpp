/*
 * Checks how DisplayColor turns hex texts and packed ARGB numbers into a QColor, by comparing the
 * result as 0xAARRGGBB. The table of texts pins the fallback as well: a text that cannot be read
 * gives the opaque grey 0xFF8A8F98, not an invalid colour.
 */
#include "app/health/DisplayColor.h"

#include <gtest/gtest.h>
#include <string>

namespace ondrel {
namespace {

struct HexCase {
    const char* text;
    QRgb argb;
};

// gtest prints a failing case with this; the quotes keep an empty text or a leading space visible.
std::ostream& operator<<(std::ostream& out, const HexCase& c) {
    return out << '"' << c.text << '"';
}

class HexStringTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexStringTest, ReadsTheColour) {
    EXPECT_EQ(DisplayColor::fromHexString(GetParam().text).rgba(), GetParam().argb);
}

// Eight digits after an optional # carry their own alpha, so 00000000 is fully transparent while
// 000000 is opaque black. With another length the number is read and made opaque: #FFF is 0x000FFF
// and gives 0xFF000FFF.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexStringTest,
    ::testing::Values(
        HexCase{"#009E73", 0xFF009E73}, HexCase{"009E73", 0xFF009E73}, HexCase{"#d55e00", 0xFFD55E00},
        HexCase{"#598A8F98", 0x598A8F98}, HexCase{"#80FF0000", 0x80FF0000},
        // other lengths are read as opaque RRGGBB
        HexCase{"#FFF", 0xFF000FFF}, HexCase{"", 0xFF8A8F98}, HexCase{"#", 0xFF8A8F98},
        HexCase{"#GG0000", 0xFF8A8F98}, HexCase{"#12 456", 0xFF8A8F98},
        HexCase{"#12345678901234567", 0xFF8A8F98}, HexCase{"00000000", 0x00000000},
        HexCase{"000000", 0xFF000000}, HexCase{"#80009E73", 0x80009E73}, HexCase{"#8A8F98", 0xFF8A8F98},
        // ten digits that still fit in 32 bits, and a value that does not
        HexCase{"00000009E73", 0xFF009E73}, HexCase{"#0000009E73", 0xFF009E73},
        HexCase{"#1234567890", 0xFF8A8F98}, HexCase{"123456789", 0xFF8A8F98}, HexCase{"##009E73", 0xFF8A8F98},
        HexCase{" 009E73", 0xFF8A8F98}, HexCase{"#00G9E73", 0xFF8A8F98},
        // signs
        HexCase{"+009E73", 0xFF009E73}, HexCase{"-000000", 0xFF000000}, HexCase{"-009E73", 0xFF8A8F98},
        HexCase{"+", 0xFF8A8F98}, HexCase{"-", 0xFF8A8F98}, HexCase{"+-009E73", 0xFF8A8F98},
        // an unreadable text of eight characters stays visible
        HexCase{"#GG8A8F98", 0xFF8A8F98}, HexCase{"12 45678", 0xFF8A8F98}));

TEST(ArgbColourTest, SplitsTheFourBytes) {
    const QColor ok = DisplayColor::fromArgb(0xFF38D39F);
    EXPECT_EQ(ok.red(), 0x38);
    EXPECT_EQ(ok.green(), 0xD3);
    EXPECT_EQ(ok.blue(), 0x9F);
    EXPECT_EQ(ok.alpha(), 0xFF);
    EXPECT_EQ(DisplayColor::fromArgb(0x598A8F98).alpha(), 0x59);
    // Zero keeps its zero alpha; a packed number is not made opaque.
    EXPECT_EQ(DisplayColor::fromArgb(0).rgba(), 0u);
}

} // namespace
} // namespace ondrel
