/*
 * Checks the TLM text report built from the record view's shown texts. CatalogueReportTexts takes
 * one record's per-channel strings, and TlmReportText lays them out in CR LF lines. The layout is
 * a title and rule, the beacon channels, then an OBC section, each line holding a name, the shown
 * text and a unit. The tests compare per-locale golden files, chosen lines and the onboard time
 * line, and they write the report beside an input.
 */
#include "export/tlm_report.h"

#include "export/beacon_csv.h"
#include "export/record_texts.h"
#include "export_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

// Record 1 as the record view shows it: a beacon and an OBC record with telling values.
std::array<QString, ChannelCount> ShownTexts(const QLocale& locale)
{
    RecordTables tables;
    AddRecord(tables, TableKind::Beacon, "2022-08-30 14:10:20",
              {{0, 8412950}, {2, 5}, {3, 3300}, {5, 21}, {6, 24.756}, {7, -117}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 14:10:20",
              {{29, 1661868620},
               {30, 14.5},
               {36, 30868.4501361412},
               {42, 21.5},
               {46, 0.0125},
               {48, 9.81},
               {53, -237.1},
               {64, 1},
               {65, 7},
               {67, 7410}});
    // These are the texts RecordValueTexts gives for record 1, so the report repeats the record
    // view's formatting.
    return RecordValueTexts(tables, 1, locale);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // A report must end with CR LF; any trailing text is flagged and dropped.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(TlmReport, MatchesTheGoldenReportsByteForByte)
{
    const struct {
        const char* file;
        QLocale locale;
    } cases[] = {{"report_en.tlm", English}, {"report_de.tlm", German}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string report = TlmReportText(CatalogueReportTexts(ShownTexts(c.locale)), c.locale);
        EXPECT_EQ(report, FileBytes(QStringLiteral(SKARVEL_EXPORT_GOLDEN_DIR "/") + c.file));
    }
}

TEST(TlmReport, LaysOutTitleRulesChannelsAndTheOnboardTime)
{
    const std::string rule(54, '=');
    const auto english = Lines(TlmReportText(CatalogueReportTexts(ShownTexts(English)), English));
    // The 74 lines are the title, a rule, a blank, 29 beacon lines at 3..31, a blank, the OBC
    // title, a rule and 39 OBC lines at 35..73.
    ASSERT_EQ(english.size(), 74u);
    EXPECT_EQ(english[0], "Skarvel Telemetry Decoder   by the Skarvel ground-station team");
    EXPECT_EQ(english[1], rule);
    EXPECT_EQ(english[2], "");
    EXPECT_EQ(english[3], "Uptime total: 8412950 s");
    // A channel without a unit keeps the space before it, so the line ends in a space.
    EXPECT_EQ(english[5], "Reset Counter: 5 ");
    EXPECT_EQ(english[8], "CPU Core Temp: 21. C");
    EXPECT_EQ(english[31], "MCU TX Pkts: 0 ");
    EXPECT_EQ(english[32], "");
    EXPECT_EQ(english[33], "OBC Telemetry");
    EXPECT_EQ(english[34], rule);
    // The onboard count is shown as a date and time in the locale's short format, followed by the
    // shown text in parentheses.
    EXPECT_EQ(english[35], "Timestamp Loc.: 8/30/2022 2:10:20 PM (1661868620)");
    EXPECT_EQ(english[36], "OBC Temp: 14.5 C");
    // Here the unit's superscript is a single byte, whereas the CSV header uses two UTF-8 bytes.
    EXPECT_EQ(english[54], "Accel MPU Z: 9.81 m/s\xB2");
    EXPECT_EQ(english[70], "GPS Fix Qual: GPS fix ");
    EXPECT_EQ(english[73], "OBC FAT TS free: 7410. kB");

    const auto german = Lines(TlmReportText(CatalogueReportTexts(ShownTexts(German)), German));
    EXPECT_EQ(german[8], "CPU Core Temp: 21, C");
    EXPECT_EQ(german[35], "Timestamp Loc.: 30.08.2022 14:10:20 (1661868620)");
}

TEST(TlmReport, OnboardTimeWithoutADateWhenTheBoxHoldsNoConvertibleCount)
{
    // A text that is too large, empty or not a number gives no date, only the text in parentheses.
    // "0" gives the date 01.01.1970 with no time of day.
    const struct {
        QString shown;
        std::string line;
    } cases[] = {
        {"99999999999", "Timestamp Loc.:  (99999999999)"},
        {"", "Timestamp Loc.:  ()"},
        {"typed", "Timestamp Loc.:  (typed)"},
        {"0", "Timestamp Loc.: 01.01.1970 (0)"},
    };
    for (const auto& c : cases) {
        std::array<QString, ChannelCount> values;
        values[29] = c.shown;
        EXPECT_EQ(Lines(TlmReportText(CatalogueReportTexts(values), German))[35], c.line);
    }
}

// During each test the temporary folder is the current folder, and the earlier one is restored
// afterwards.
class WriteTlmFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(folder.path()); }
    void TearDown() override { QDir::setCurrent(previousFolder); }
};

TEST_F(WriteTlmFileTest, NamedAfterTheInputOrReportsWhyNot)
{
    QString inputPath = folder.filePath("pass1.kss");
    const TlmReportTexts texts = CatalogueReportTexts(ShownTexts(German));
    EXPECT_EQ(WriteTlmFile(inputPath, texts, German).Status, folder.filePath("pass1.tlm") + " has been written");

    // The folder gone is missing, so the write fails and the status names the .tlm path.
    QString blocked = folder.filePath("gone/pass2.kss");
    const ExportResult result = WriteTlmFile(blocked, texts, German);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Status.startsWith(folder.filePath("gone/pass2.tlm") + " could not be written: "));
}

}  // namespace
}  // namespace skarvel::test
