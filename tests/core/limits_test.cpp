/*
 * Checks how channel limits class a value and how LimitTracker holds a state until it has been
 * seen for persistence records in a row. It also checks ParseLimits, which reads an ini-like text
 * of channel sections into a LimitSet. Sections prefixed with a set name override the base only
 * when that set is asked for. Any mistake turns the whole result into a LimitsProblem that carries
 * a line and a reason.
 */
#include "core/limits_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace skarvel {
namespace {

// This is the index that the "[MCU Voltage]" section fills in a LimitSet.
constexpr int McuVoltage = 3;

ChannelLimits McuLimits(int persistence = 1)
{
    // Red low, yellow low, yellow high and red high, as LimitOf and the parsed section further
    // down confirm.
    return {3000, 3200, 3500, 3600, persistence};
}

TEST(Limits, AValueTakesTheStateOfTheLimitItCrossesAndALimitItselfIsInside)
{
    struct Case {
        double value;
        LimitState state;
    };
    // Each limit counts as inside its band: 3000 is yellow, not red, and 3500 is still none. Only
    // values beyond a limit take the next state. NaN gives None, and any value below red low gives
    // RedLow.
    const std::vector<Case> cases = {
        {2999.9, LimitState::RedLow},  {3000, LimitState::YellowLow},   {3199, LimitState::YellowLow},
        {3200, LimitState::None},      {3400, LimitState::None},        {3500, LimitState::None},
        {3500.5, LimitState::YellowHigh}, {3600, LimitState::YellowHigh}, {3601, LimitState::RedHigh},
        {std::nan(""), LimitState::None}, {-1e300, LimitState::RedLow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(McuLimits().StateOf(c.value), c.state) << c.value;

    // A limit left out is never crossed.
    ChannelLimits highOnly;
    highOnly.redHigh = 10;
    EXPECT_EQ(highOnly.StateOf(-1e9), LimitState::None);
    EXPECT_EQ(highOnly.StateOf(11), LimitState::RedHigh);
    EXPECT_EQ(McuLimits().LimitOf(LimitState::YellowHigh), 3500);
    EXPECT_EQ(LimitStateName(LimitState::RedLow), u"red_low");
}

TEST(Limits, PersistenceTakesThatManyRecordsInARowBothWaysAndNaNNeitherCountsNorBreaks)
{
    const ChannelLimits limits = McuLimits(2);
    const double nan = std::nan("");
    // With persistence 2, the first 3700 alone changes nothing, and the second in a row turns
    // RedHigh (change 1). The NaN keeps RedHigh without counting, and a single 3400 is reset by
    // the next 3700. Two 3400s bring None (change 2). 3100, NaN, 3100 still count as two in a row
    // and give YellowLow (change 3).
    const std::vector<double> values = {3700, 3400, 3700, 3700, nan, 3400, 3700, 3400, 3400, 3100, nan, 3100};
    const std::vector<LimitState> states = {
        LimitState::None,    LimitState::None,    LimitState::None,    LimitState::RedHigh,
        LimitState::RedHigh, LimitState::RedHigh, LimitState::RedHigh, LimitState::RedHigh,
        LimitState::None,    LimitState::None,    LimitState::None,    LimitState::YellowLow};
    LimitTracker tracker;
    int changes = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        bool changed = false;
        // changed is set only on the record where the reported state moves, which is what the
        // count of 3 tallies.
        EXPECT_EQ(tracker.Take(limits, values[i], changed), states[i]) << i;
        changes += changed ? 1 : 0;
    }
    EXPECT_EQ(changes, 3);
}

TEST(LimitsFile, ASetOverridesOnlyTheKeysItGivesAndCommentsAreLeftOut)
{
    // Text after ';' or '#' on a line is dropped, and blank lines are skipped. Sections of the
    // form "set: channel" are ignored unless that set is named.
    const QString text = u"; the station's limits\n"
                         "[MCU Voltage]\n"
                         "red_low = 3000\n"
                         "yellow_low = 3200   ; dips in eclipse\n"
                         "yellow_high = 3500\n"
                         "red_high = 3600 # hard limit\n"
                         "persistence = 2\n"
                         "\n"
                         "[tvac: MCU Voltage]\n"
                         "red_high = 3700\n"
                         "[tvac: OBC Temp]\n"
                         "red_high = 60\n"_qs;
    const auto base = ParseLimits(text, {});
    ASSERT_TRUE(std::holds_alternative<LimitSet>(base));
    const LimitSet& limits = std::get<LimitSet>(base);
    ASSERT_TRUE(limits[McuVoltage]);
    EXPECT_EQ(limits[McuVoltage]->redHigh, 3600);
    EXPECT_EQ(limits[McuVoltage]->persistence, 2);
    // No unprefixed section names the channel at this index, so it has no limits in the base set.
    EXPECT_FALSE(limits[FirstObcChannel + 1]);

    const auto tvac = ParseLimits(text, u"tvac");
    ASSERT_TRUE(std::holds_alternative<LimitSet>(tvac));
    const LimitSet& loose = std::get<LimitSet>(tvac);
    // The tvac section replaces only red_high; yellow_low 3200 still comes from the base section.
    EXPECT_EQ(loose[McuVoltage]->redHigh, 3700);
    EXPECT_EQ(loose[McuVoltage]->yellowLow, 3200);
    // OBC Temp has limits only in the tvac set, taken from its prefixed section alone.
    EXPECT_EQ(loose[FirstObcChannel + 1]->redHigh, 60);
}

TEST(LimitsFile, AMistakeRefusesTheWholeFileWithItsLineAndReason)
{
    struct Case {
        const char* text;
        const char* set;
        int line;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"[MCU Volts]\nred_high = 1\n", "", 1, "no channel is named \"MCU Volts\""},
        {"[MCU Voltage]\nred_hi = 1\n", "", 2, "no key is named \"red_hi\""},
        {"[MCU Voltage]\nred_high = 3.6 V\n", "", 2, "red_high = 3.6 V is no number"},
        {"[MCU Voltage]\nred_high = nan\n", "", 2, "is no number"},
        {"[MCU Voltage]\nyellow_low = 3200\nred_low = 3300\n", "", 3,
         "red_low 3300 is above yellow_low 3200: red must lie outside yellow"},
        {"[MCU Voltage]\nyellow_high = 3500\n[tvac: MCU Voltage]\nred_high = 3400\n", "tvac", 4,
         "red must lie outside yellow"},
        {"[MCU Voltage]\nyellow_low = 10\nyellow_high = 5\n", "", 3, "a low limit cannot be above a high one"},
        {"[MCU Voltage]\nred_high = 1\nred_high = 2\n", "", 3, "red_high is given twice"},
        {"red_high = 1\n", "", 1, "before the first [section]"},
        {"[MCU Voltage]\npersistence = 0\n", "", 2, "persistence is a whole number"},
        {"[MCU Voltage\n", "", 1, "ends with \"]\""},
        {"[MCU Voltage]\nred_high = 1\n", "tvac", 0, "no limits set is named \"tvac\""},
        {"[other: Nothing Such]\n", "", 1, "no channel is named"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseLimits(QString::fromUtf8(c.text), QString::fromUtf8(c.set));
        ASSERT_TRUE(std::holds_alternative<LimitsProblem>(parsed)) << c.text;
        const LimitsProblem& problem = std::get<LimitsProblem>(parsed);
        EXPECT_EQ(problem.line, c.line) << c.text;
        // Only part of each reason is matched, so the wording around it may change.
        EXPECT_TRUE(problem.reason.contains(QString::fromUtf8(c.reason))) << problem.reason.toStdString();
    }
}

}  // namespace
}  // namespace skarvel
