#include "core/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace skarvel {
namespace {

std::string WrittenText(double value, char separator = '.')
{
    std::array<char, MaxGeneralNumberLength> out;
    const char* end = WriteGeneralNumberText(out.data(), value, separator);
    return std::string(out.data(), static_cast<size_t>(end - out.data()));
}

TEST(GeneralNumberText, FifteenDigitsAndExponentForm)
{
    struct Case {
        double value;
        const char* english;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-1023, "-1023"},
        {3.5, "3.5"},
        {24.75, "24.75"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {-2.5e-7, "-2.5E-07"},
        {1.5e-100, "1.5E-100"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {-1.5e15, "-1.5E+15"},
        // Rounding to 15 digits carries into the next decade.
        {999999999999999.9, "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {4294967295, "4294967295"},
        {34.400000000000006, "34.4"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const Case& c : cases) {
        const QString english = QString::fromLatin1(c.english);
        EXPECT_EQ(GeneralNumberText(c.value, u'.'), english) << c.english;
        QString german = english;
        german.replace(u'.', u',');
        EXPECT_EQ(GeneralNumberText(c.value, u','), german) << c.english;

        EXPECT_EQ(WrittenText(c.value, ','), german.toStdString()) << c.english;
    }
}

// The digits come from one scaled product where that is safe and from the exact conversion
// where it is not: both sides of that line.
TEST(GeneralNumberText, TiesAndDecadeCarriesRoundLikeTheExactValue)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        // Exact ties of the scaled product round half to even.
        {999999999999998.5, "999999999999998"},
        {999999999999999.5, "1E+15"},
        {100000000000000.5, "100000000000000"},
        {100000000000001.5, "100000000000002"},
        {999999999999999.4, "999999999999999"},
        {9.99999999999999950e14, "1E+15"},
        // The nearest double lies just below the decimal tie.
        {0.1234567890123455, "0.123456789012345"},
        {1.234567890123455, "1.23456789012345"},
        // Rounding carries into the next decade, and there into the other form.
        {99999999999999.95, "100000000000000"},
        {0.00009999999999999995, "0.0001"},
        // 2^-24: exact in binary, 17 digits, at the smallest exponent the product serves.
        {5.9604644775390625e-08, "5.96046447753906E-08"},
        // Powers of ten at the edges of the exactly scaled range and beyond.
        {1e-08, "1E-08"},
        {1e-09, "1E-09"},
        {1e22, "1E+22"},
        {1e23, "1E+23"},
        {1e36, "1E+36"},
        {1e37, "1E+37"},
        {1000000000000000.2, "1E+15"},
        {4503599627370495.5, "4.5035996273705E+15"},
        // Subnormal and extreme values take the exact conversion.
        {5e-324, "4.94065645841247E-324"},
        {2.2250738585072014e-308, "2.2250738585072E-308"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {-1.7976931348623157e308, "-1.79769313486232E+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrittenText(c.value), c.text) << c.text;
}

// printf's %.15G rounds exactly and shares the form's rules, so it checks values near every
// rounding boundary: a 16-digit decimal ending in 5, the double nearest to it and its neighbours.
TEST(GeneralNumberText, AgreesWithAnExactFormatterNearRoundingBoundaries)
{
    std::mt19937_64 random(20220830);
    std::uniform_int_distribution<std::uint64_t> leadingDigits(100000000000000, 999999999999999);
    std::uniform_int_distribution<int> exponent(-30, 45);
    for (int i = 0; i < 20000; ++i) {
        const std::string tie = std::to_string(leadingDigits(random)) + "5e" + std::to_string(exponent(random));
        const double nearest = std::strtod(tie.c_str(), nullptr);
        for (double value : {nearest, std::nextafter(nearest, 0.0), std::nextafter(nearest, INFINITY), -nearest}) {
            std::array<char, 40> expected;
            std::snprintf(expected.data(), expected.size(), "%.15G", value);
            ASSERT_EQ(WrittenText(value), expected.data()) << tie;
        }
    }
}

// The whole numbers' own path must give what the library gives, including where the exponent
// form is shorter (100000 is "1e+05") or as short (10000 stays "10000").
TEST(ShortestNumberText, WritesWhatToCharsWrites)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  9,
                                  10,
                                  100,
                                  1000,
                                  10000,
                                  100000,
                                  -100000,
                                  120000,
                                  1200000,
                                  12000000,
                                  1e14,
                                  999999999999999,
                                  -999999999999999,
                                  1e15,
                                  1e16,
                                  123456789012345,
                                  0.5,
                                  -2.25,
                                  0.1 + 0.2,
                                  26.0627,
                                  1e-7,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (double tens = 1; tens < 1e15; tens *= 10) {
        for (const double digit : {1.0, 2.0, 7.0, 11.0, 25.0, 101.0})
            values.push_back(digit * tens);
    }
    std::mt19937_64 random(16);
    for (int i = 0; i < 20000; ++i) {
        const auto whole =
            static_cast<double>(static_cast<std::int64_t>(random() % 2'000'000'000'000'000) - 1'000'000'000'000'000);
        values.push_back(whole / static_cast<double>(std::int64_t{1} << (random() % 20)));
    }
    for (const double value : values) {
        std::array<char, MaxGeneralNumberLength> ours{};
        std::array<char, 64> library{};
        const std::string expected(library.data(),
                                   std::to_chars(library.data(), library.data() + library.size(), value).ptr);
        EXPECT_EQ(std::string(ours.data(), WriteShortestNumberText(ours.data(), value)), expected);
    }
}

TEST(TwoDecimalsText, RoundsToHundredthsAndKeepsTheSeparator)
{
    struct Case {
        double value;
        const char* english;
    };
    const Case cases[] = {
        {21.456, "21.46"},
        {21.5, "21.5"},
        {21, "21."},
        {0, "0."},
        {-0.0, "0."},
        {-0.004, "0."},
        {-21.456, "-21.46"},
        {0.005, "0.01"},
        {-0.005, "-0.01"},
        // Ties round away from zero on the decimal value the reader sees, not the binary one.
        {2.675, "2.68"},
        {1.005, "1.01"},
        {9.995, "10."},
        {-9.999, "-10."},
        {0.1 + 0.2, "0.3"},
        {-0.01, "-0.01"},
        {34.400000000000006, "34.4"},
        {1e15, "1000000000000000."},
        {1e20 + 0.5, "100000000000000000000."},
    };
    for (const Case& c : cases) {
        const QString english = QString::fromLatin1(c.english);
        EXPECT_EQ(TwoDecimalsText(c.value, u'.'), english) << c.english;
        QString german = english;
        german.replace(u'.', u',');
        EXPECT_EQ(TwoDecimalsText(c.value, u','), german) << c.english;
    }
}

}  // namespace
}  // namespace skarvel
