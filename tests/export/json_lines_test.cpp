/*
 * Checks the JSON Lines text for one OBC and one beacon record with awkward values. Beacon lines
 * come before OBC lines even though the beacon was appended second. Each line is one object
 * holding the table, a record number counted per table, the raw receive stamp, an ISO receive time
 * and a values object keyed by channel name.
 */
#include "export/json_lines.h"

#include "core/record_tables.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>

namespace skarvel {
namespace {

TEST(JsonLines, NumbersReadBackExactlyAndNonFiniteValuesAndUnknownTimesAreNull)
{
    RecordTables tables;
    auto obc = tables.AppendRecord(TableKind::Obc, QStringLiteral("say \"hi\" \\ \t\u00B0"));
    obc->Values[29] = 0.1 + 0.2;
    obc->Values[30] = std::numeric_limits<double>::quiet_NaN();
    obc->Values[31] = -std::numeric_limits<double>::infinity();
    obc->Values[32] = 1e-300;
    obc->Values[33] = -0.0;
    obc->Values[46] = 9.8066 / 16384 * 7;
    tables.AppendRecord(TableKind::Beacon, QStringLiteral("2022-08-30 12:00:00"), 1661860800000)->Values[0] = 8412950;

    const std::string text = JsonLinesText(tables);
    const size_t split = text.find('\n');
    const std::string beacon = text.substr(0, split);
    const std::string obcLine = text.substr(split + 1);
    EXPECT_TRUE(beacon.starts_with(
        R"({"table":"beacon","record":1,"rx_timestamp":"2022-08-30 12:00:00","rx_time":"2022-08-30T12:00:00.000Z",)"
        R"("values":{"Uptime total":8412950,)"));
    EXPECT_TRUE(obcLine.starts_with(
        R"({"table":"obc","record":1,"rx_timestamp":"say \"hi\" \\ \u0009)"
        "\xC2\xB0"
        R"(","rx_time":null,"values":{"Timestamp":0.30000000000000004,"OBC Temp":null,"Solar Temp X+":null,)"
        R"("Solar Temp Y+":1e-300,)"))
        << obcLine;
    EXPECT_NE(obcLine.find(R"("Solar Temp X-":-0,)"), std::string::npos);
    EXPECT_TRUE(obcLine.ends_with(R"("OBC FAT TS free":0}})"
                                  "\n"));

    // The accelerometer value reads back to the very same double.
    const std::string key = R"("Accel MPU X":)";
    // The key is assumed present, and from_chars stops at the comma after the number.
    const size_t start = obcLine.find(key) + key.size();
    double readBack = 0;
    std::from_chars(obcLine.data() + start, obcLine.data() + obcLine.size(), readBack);
    EXPECT_EQ(readBack, 9.8066 / 16384 * 7);
}

}  // namespace
}  // namespace skarvel
