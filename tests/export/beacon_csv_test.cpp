/*
 * Tests the beacon CSV export. BeaconCsvText writes a fixed header and one ';'-separated line per
 * beacon record, skips OBC records, and writes decimals in the locale's form. WriteCsvFile writes
 * that text beside the input, under a free name. SpreadsheetRows re-reads the output the way a
 * spreadsheet would, to show that no stamp can change the number of rows or cells. Each file test
 * runs in its own temporary folder.
 */
#include "export/beacon_csv.h"

#include "export_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

// The header ends in ';' before CRLF, as each data line does, so every row holds ChannelCount + 2
// cells: the time, one per channel, and an empty last cell.
const std::string Header =
    "time;Uptime total;Uptime since reset;Reset Counter;MCU Voltage;Auxiliary Voltage;CPU Core Temp;PA Temp;"
    "RX Immediate;RX Avg;RX Max;RX Back Imm;RX Back Avg;RX Back Max;RX Packets;TX Packets;AX.25 RX Pkts;"
    "AX.25 TX Pkts;Digi RX Count;Digi TX Count;CSP RX Pkts;CSP TX Pkts;I2C1 RX Pkts;I2C1 TX Pkts;I2C2 RX Pkts;"
    "I2C2 TX Pkts;RX485 RX Pkts;RX485 TX Pkts;MCU RX Pkts;MCU TX Pkts;Timestamp;OBC Temp;Solar Temp X+;"
    "Solar Temp Y+;Solar Temp X-;Solar Temp Y-;SolarTemp Z-;Magn MMC X;Magn MMC Y;Magn MMC Z;Magn MPU X;"
    "Magn MPU Y;Magn MPU Z;Magn MPU Temp;Gyro MPU X;Gyro MPU Y;Gyro MPU Z;Accel MPU X;Accel MPU Y;Accel MPU Z;"
    "OBC UptimeRes;OBC UptimeTot;OBC Resets;OBC PacketsRX;SunSens Temp Y-;SunSens Temp Y+;SunSens Temp X+;"
    "SunSens Temp X-;SunSens Temp Z-;SunSens IRR Y-;SunSens IRR Y+;SunSens IRR X+;SunSens IRR X-;SunSens IRR Z-;"
    "GPS Resets;GPS Fix Qual;Sats tracked;GPS Temp;OBC FAT TS free;\r\n";

// Zeros(n) gives n cells of "0;". In the first expected line, channels 0 to 6 are spelled out,
// then 21 zeros, 1E-05 at channel 28 and 39 zeros cover channels up to 67.
std::string Zeros(int count)
{
    std::string zeros;
    for (int i = 0; i < count; ++i)
        zeros += "0;";
    return zeros;
}

// Two beacon records among OBC records: only the beacon records are written.
RecordTables Tables()
{
    RecordTables tables;
    AddRecord(tables, TableKind::Beacon, "2022-08-30 12:00:00", {{0, 1023}, {5, 24.75}, {6, 12.5}, {28, 1e-05}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:05", {{30, 1.5}});
    // The day-first stamp is expected in the file exactly as given.
    AddRecord(tables, TableKind::Beacon, "30.08.2022 12:00:10.500 UTC", {{1, -3}, {3, 1e15}, {4, 0.1 + 0.2}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:15", {{30, 2.5}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:25", {{30, 3.5}});
    return tables;
}

TEST(BeaconCsv, WritesHeaderAndOneLinePerBeaconRecordInTheLocalesNumbers)
{
    // 1e-05 and 1e15 come out as 1E-05 and 1E+15 in both locales; only the decimal separator
    // differs, as in 24.75 against 24,75, and 0.1 + 0.2 is written as 0.3.
    const std::string english = Header + "2022-08-30 12:00:00;1023;0;0;0;0;24.75;12.5;" + Zeros(21) + "1E-05;"
        + Zeros(39) + "\r\n" + "30.08.2022 12:00:10.500 UTC;0;-3;0;1E+15;0.3;" + Zeros(63) + "\r\n";
    const std::string german = Header + "2022-08-30 12:00:00;1023;0;0;0;0;24,75;12,5;" + Zeros(21) + "1E-05;"
        + Zeros(39) + "\r\n" + "30.08.2022 12:00:10.500 UTC;0;-3;0;1E+15;0,3;" + Zeros(63) + "\r\n";
    EXPECT_EQ(BeaconCsvText(Tables(), English), english);
    EXPECT_EQ(BeaconCsvText(Tables(), German), german);
    // Empty tables yield the header alone.
    EXPECT_EQ(BeaconCsvText(RecordTables(), English), Header);
}

// The rows and cells a spreadsheet reads from a ";" file: a field that opens with '"' runs to the
// next lone '"', across ";" and line ends alike, and "" inside it is one '"'.
std::vector<std::vector<std::string>> SpreadsheetRows(const std::string& text)
{
    // Starts with one row of one empty cell. Each ';' opens a new cell and each CRLF a new row, so
    // the final CRLF leaves an empty row that pop_back removes.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    bool fieldStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = rows.back().back();
        // Inside quotes every character, including ';' and line ends, joins the cell; a doubled
        // quote adds one '"', and a single one closes the field.
        if (quoted) {
            if (c != '"')
                cell += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                cell += text[++i];
            else
                quoted = false;
            continue;
        }
        // fieldStart is set from the character just handled, so a quote opens a field only at the
        // very start of the text or right after ';' or '\n'.
        if (c == '"' && fieldStart) {
            quoted = true;
        } else if (c == ';') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            cell += c;
        }
        fieldStart = c == ';' || c == '\n';
    }
    rows.pop_back();  // after the last line end
    return rows;
}

TEST(BeaconCsv, StampsFromOutsideCannotChangeTheShapeOfTheFile)
{
    // Separators, line ends, control characters and quotes become blanks. A stamp that opens with
    // =, +, - or @, even after blanks, gets a leading apostrophe. For example, "\t-1" becomes "
    // -1" and then "' -1", while an '=' later in the text is left alone.
    const struct {
        const char* stamp;
        const char* written;
    } cases[] = {
        {"2022-08-30 12:00:00;1;2", "2022-08-30 12:00:00 1 2"},
        {"12:00\r\n12:01\n12:02\r", "12:00  12:01 12:02 "},
        {"a\tb\x01"
         "c\x7F",
         "a b c "},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        // A quote in front would open a quoted field that swallows the lines after it.
        {"\"=cmd|' /C calc'!A0", "' =cmd|' /C calc'!A0"},
        {"12:00 \"x\"", "12:00  x "},
        {"  @SUM(A1)", "'  @SUM(A1)"},
        {"\t-1", "' -1"},
        {"+1+1", "'+1+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"2022-08-30 12:00:00=x", "2022-08-30 12:00:00=x"},
    };
    constexpr int Records = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        RecordTables tables;
        for (int n = 1; n <= Records; ++n)
            AddRecord(tables, TableKind::Beacon, QString::fromLatin1(c.stamp), {{0, n}});
        const std::vector<std::vector<std::string>> rows = SpreadsheetRows(BeaconCsvText(tables, English));
        // One row for the header and one for each of the twelve records.
        ASSERT_EQ(rows.size(), size_t{Records + 1});
        for (size_t n = 1; n < rows.size(); ++n) {
            ASSERT_EQ(rows[n].size(), size_t{ChannelCount + 2});
            EXPECT_EQ(rows[n][0], c.written);
            // Channel 0 holds the record's number n, written without decimals, so it matches
            // to_string(n).
            EXPECT_EQ(rows[n][1], std::to_string(n));
        }
    }
}

// For the Arabic and Persian locales, the test expects the '.' form 26.0627 between separators and
// no '?' anywhere in the text.
TEST(BeaconCsv, NumbersOfLocalesBeyondTheCodePageTakeTheCLocalesForms)
{
    RecordTables tables;
    AddRecord(tables, TableKind::Beacon, "2022-08-30 12:00:00", {{4, 26.0627}});
    for (const char* name : {"ar_EG", "fa_IR"}) {
        const std::string text = BeaconCsvText(tables, QLocale(QString::fromLatin1(name)));
        EXPECT_NE(text.find(";26.0627;"), std::string::npos) << name;
        EXPECT_EQ(text.find('?'), std::string::npos) << name;
    }
}

class WriteCsvFileTest : public ::testing::Test {
protected:
    // Each test gets its own folder, which QTemporaryDir removes when the fixture is destroyed.
    QTemporaryDir folder;
};

// The folder's name has a dot, so the test shows that the output name is cut at the file name's
// dot, not the folder's. The second write replaces the first export at pass.csv.
TEST_F(WriteCsvFileTest, WritesBesideTheInputAndReplacesAnEarlierFile)
{
    QDir(folder.path()).mkdir("data.old");
    const QString input = folder.filePath("data.old/pass.kss");
    const QString output = folder.filePath("data.old/pass.csv");
    EXPECT_TRUE(WriteCsvFile(input, RecordTables(), English).Ok);
    const ExportResult result = WriteCsvFile(input, Tables(), English);
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Status, output + " has been written");
    EXPECT_EQ(FileBytes(output), BeaconCsvText(Tables(), English));
    EXPECT_FALSE(QFile::exists(folder.filePath("data.csv")));
}

// The input is itself a .csv in the SatNOGS form, so the export moves to pass1_2.csv and the input
// keeps its bytes.
TEST_F(WriteCsvFileTest, NeverOverwritesTheSatnogsExportItWasReadFrom)
{
    const QString input = folder.filePath("pass1.csv");
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2022-08-30 12:00:00|86A2\r\n");
    file.close();
    const ExportResult result = WriteCsvFile(input, Tables(), German);
    EXPECT_EQ(result.Status, folder.filePath("pass1_2.csv") + " has been written");
    EXPECT_EQ(FileBytes(input), "2022-08-30 12:00:00|86A2\r\n");
}

TEST_F(WriteCsvFileTest, ReportsAMissingInputAndAFileThatCannotBeWritten)
{
    const ExportResult noInput = WriteCsvFile(QString(), Tables(), English);
    EXPECT_FALSE(noInput.Ok);
    EXPECT_EQ(noInput.Status, "no input file");

    // A missing folder gives a status naming the target with a non-empty reason, and leaves no
    // file, hidden or not, in the test folder.
    const ExportResult noFolder = WriteCsvFile(folder.filePath("gone/pass.kss"), Tables(), English);
    EXPECT_FALSE(noFolder.Ok);
    EXPECT_TRUE(noFolder.Status.startsWith(folder.filePath("gone/pass.csv") + " could not be written: "));
    EXPECT_FALSE(noFolder.Status.endsWith(": "));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace skarvel::test
