/*
 * Checks that a byte is written as exactly two upper-case hex digits, both as a returned pair and
 * when appended behind existing text. It also checks that hex text is read to a 32-bit value with
 * or without a 0x or &H prefix in either case, stopping at the first non-digit.
 */
#include "core/hex_text.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(HexByteText, TwoUpperCaseDigits)
{
    struct Case {
        std::uint8_t byte;
        const char* text;
    };
    const Case cases[] = {{0, "00"}, {10, "0A"}, {0x7F, "7F"}, {255, "FF"}};
    for (const Case& c : cases) {
        const auto digits = HexByteText(c.byte);
        EXPECT_EQ(std::string(digits.data(), 2), c.text);
        QByteArray out("x");
        // Appending must keep the "x" already there and add only the two digits.
        AppendHexByteText(out, c.byte);
        EXPECT_EQ(out, QByteArray("x") + c.text);
    }
}

TEST(HexTextValue, PrefixesAndStops)
{
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // Text with no digits gives 0, a bare prefix included. Reading stops at the first non-hex
    // character, so "1G" gives 1. Eight F digits fill all 32 bits.
    const Case cases[] = {
        {"0a", 10},
        {"FF", 255},
        {"0X1F", 31},
        {"0x1f", 31},
        {"&H1F", 31},
        {"&h1f", 31},
        {"zz", 0},
        {"", 0},
        {"1G", 1},
        {"&H", 0},
        {"FFFFFFFF", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexTextValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace skarvel
