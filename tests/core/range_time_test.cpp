/*
 * Checks which texts ParseRangeTime reads as a UTC bound in milliseconds, and that impossible
 * dates, a space instead of 'T', unpadded months, words and empty text give no time.
 */
#include "core/range_time.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(RangeTimeTest, TheFormsOfABoundInUtc)
{
    const struct {
        const char* text;
        std::optional<UtcMilliseconds> time;
    } cases[] = {
        {"2022-08-30", 1661817600000},
        {"2022-08-30T12:00", 1661860800000},
        {"2022-08-30T12:00:10Z", 1661860810000},
        {"2022-08-30T12:00:10.137", 1661860810137},
        {"2022-02-30", std::nullopt},
        {"2022-08-30 12:00", std::nullopt},
        {"2022-8-30", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRangeTime(QString::fromLatin1(c.text)), c.time) << c.text;
}

}  // namespace
}  // namespace skarvel
