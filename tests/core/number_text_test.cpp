#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skarvel {
namespace {

TEST(GeneralNumberText, FifteenDigitsAndExponentForm)
{
    struct Case { double value; const char* english; };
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

        std::string out = "x;";
        AppendGeneralNumberText(out, c.value, ',');
        EXPECT_EQ(out, "x;" + german.toStdString()) << c.english;
    }
}

TEST(TwoDecimalsText, RoundsToHundredthsAndKeepsTheSeparator)
{
    struct Case { double value; const char* english; };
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
