/*
 * Checks the per-channel display texts. RecordValueText formats one value for a channel and
 * locale. RecordValueUpdate gives nothing for a fix-quality value outside its word table.
 * RecordValueTexts formats every channel at one record number across both tables.
 */
#include "export/record_texts.h"

#include "export_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace skarvel::test {
namespace {

TEST(RecordValueText, FormatsEachChannelAsTheRecordViewDoes)
{
    // Formats differ by channel: 4 uses an exponent, 5 rounds to two decimals, 6 and 67 keep a
    // trailing separator, and 64 shows words. English and German differ only in the decimal
    // separator.
    const struct {
        int channel;
        double value;
        const char* english;
        const char* german;
    } cases[] = {
        {0, 8412950, "8412950", "8412950"},
        {3, 3.5, "3.5", "3,5"},
        {4, 0.00001, "1E-05", "1E-05"},
        {5, 21.456, "21.46", "21,46"},
        {6, 21, "21.", "21,"},
        {7, -117, "-117", "-117"},
        {29, 1661868620, "1661868620", "1661868620"},
        {30, 21.5, "21.5", "21,5"},
        {48, 9.8066, "9.81", "9,81"},
        {49, 352180, "352180", "352180"},
        {53, -237.1, "-237.1", "-237,1"},
        {58, 980, "980", "980"},
        {63, 2, "2", "2"},
        {64, 0, "Invalid", "Invalid"},
        {64, 4, "Real Time Kinematic", "Real Time Kinematic"},
        {64, 8, "Simulation Mode", "Simulation Mode"},
        {65, 7, "7", "7"},
        {66, 18.25, "18.25", "18,25"},
        {67, 7410, "7410.", "7410,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(RecordValueText(c.channel, c.value, English), c.english);
        EXPECT_EQ(RecordValueText(c.channel, c.value, German), c.german);
    }
}

TEST(RecordValueText, FixQualityOutsideTheWordTableLeavesTheBoxAsItWas)
{
    // 9, -1, a fraction and NaN have no word, so the update is empty and the text is an empty
    // string.
    for (double value : {9.0, -1.0, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(RecordValueUpdate(64, value, English).has_value()) << value;
        EXPECT_EQ(RecordValueText(64, value, English), QString());
    }
    EXPECT_EQ(RecordValueUpdate(64, 1, English), std::optional<QString>("GPS fix"));
}

TEST(RecordValueTexts, ShowBothTablesAtOneRecordNumber)
{
    RecordTables tables;
    AddRecord(tables, TableKind::Beacon, "a", {{0, 1}});
    AddRecord(tables, TableKind::Beacon, "b", {{0, 2}, {5, 3}});
    AddRecord(tables, TableKind::Obc, "c", {{30, 4}, {64, 2}});
    const auto second = RecordValueTexts(tables, 2, German);
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[5], "3,");
    // OBC record 2 was never written: zeros, and the first fix-quality word.
    EXPECT_EQ(second[29], "0");
    EXPECT_EQ(second[30], "0,");
    EXPECT_EQ(second[64], "Invalid");
    // OBC record 1 holds fix quality 2, shown as DGPS fix.
    EXPECT_EQ(RecordValueTexts(tables, 1, German)[64], "DGPS fix");
}

}  // namespace
}  // namespace skarvel::test
