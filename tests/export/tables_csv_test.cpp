/*
 * Checks the per-table CSV export against golden files under two default locales. It also checks
 * the header names and units, checks that every cell parses back to the exact stored double, and
 * checks writing both tables beside an input file. Tables() supplies the shared data, with Stamp
 * setting receive times, and Split cuts the texts into lines and cells.
 */
#include "export/tables_csv.h"

#include "export/json_lines.h"
#include "export_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace skarvel::test {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

QString Golden(const char* name)
{
    // SKARVEL_EXPORT_GOLDEN_DIR is a string literal that is joined with the slash at compile time.
    return QStringLiteral(SKARVEL_EXPORT_GOLDEN_DIR "/") + QString::fromLatin1(name);
}

void Stamp(RecordTables& tables, TableKind table, UtcMilliseconds time)
{
    // Positions count from 1, so Count(table) is the record just appended; call this right after
    // AddRecord.
    tables.WritableRecord(table, tables.Count(table)).RxTime = time;
}

// Values that catch a writer short of digits, one that writes "," or "1.#INF", and times from
// 1970 on, before it, and unknown. The same tables are golden as JSON Lines, for the read-back
// of the tables in Python.
RecordTables Tables()
{
    RecordTables tables;
    AddRecord(tables, TableKind::Beacon, "30.08.2022 12:00:10.137 UTC",
              {{0, 8412950}, {3, 3300}, {5, 24.75}, {6, 0.1 + 0.2}, {7, -117}, {13, 1e15}, {28, 1e-05}});
    Stamp(tables, TableKind::Beacon, 1661860810137);
    // This record gets no Stamp, so its receive time stays unknown. NaN and both infinities must
    // become empty cells, while -0.0 and 1/3 test the sign and the full digits.
    AddRecord(tables, TableKind::Beacon, "", {{0, Nan}, {1, Infinity}, {2, -Infinity}, {3, -0.0}, {4, 1.0 / 3}});
    // 5e-324 is the smallest subnormal double and 1.7976931348623157e308 the largest finite one;
    // time 0 is the 1970 epoch.
    AddRecord(tables, TableKind::Beacon, "1970-01-01 00:00:00", {{0, 5e-324}, {1, 1.7976931348623157e308}});
    Stamp(tables, TableKind::Beacon, 0);
    AddRecord(tables, TableKind::Obc, "1969-12-31 23:59:59.999",
              {{29, 1661860810},
               {30, 14.5},
               {36, 30868.450136141205},
               {42, Nan},
               {46, 9.8066 / 16384 * 7},
               {53, 3044.0 / 10 - 237.1},
               {64, 1},
               {67, 7410}});
    // -1 ms is the last millisecond before 1970.
    Stamp(tables, TableKind::Obc, -1);
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:20", {{44, -250.0 / 131}, {66, 1e-300}});
    Stamp(tables, TableKind::Obc, 1661860820000);
    return tables;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // An empty text gives one empty part, and a text ending in the separator gives a trailing
    // empty part.
    for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

TEST(TablesCsv, MatchGoldenFilesWhateverTheLocale)
{
    // QLocale() copies the current default so it can be restored. The output must not depend on
    // the default locale, so the same golden bytes are expected under both.
    const QLocale previous;
    for (const QLocale& locale : {English, German}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        EXPECT_EQ(TableCsvText(Tables(), TableKind::Beacon), FileBytes(Golden("tables_beacon.csv")));
        EXPECT_EQ(TableCsvText(Tables(), TableKind::Obc), FileBytes(Golden("tables_obc.csv")));
        EXPECT_EQ(JsonLinesText(Tables()), FileBytes(Golden("tables.jsonl")));
    }
    QLocale::setDefault(previous);
}

TEST(TablesCsv, HeadersNameTheTablesOwnChannelsWithTheirUnits)
{
    const std::string beacon = Split(TableCsvText(RecordTables(), TableKind::Beacon), "\r\n").front();
    const std::string obc = Split(TableCsvText(RecordTables(), TableKind::Obc), "\r\n").front();
    EXPECT_TRUE(
        beacon.starts_with("rx_time_utc,Uptime total (s),Uptime since reset (s),Reset Counter,MCU Voltage (mV),"))
        << beacon;
    EXPECT_TRUE(beacon.ends_with(",MCU RX Pkts,MCU TX Pkts")) << beacon;
    EXPECT_TRUE(obc.starts_with("rx_time_utc,Timestamp,OBC Temp (C),")) << obc;
    EXPECT_NE(obc.find(",Accel MPU X (m/s\xC2\xB2),"), std::string::npos) << obc;
    EXPECT_TRUE(obc.ends_with(",GPS Temp (C),OBC FAT TS free (kB)")) << obc;
    // 30 is the time column plus 29 beacon channels; 40 is the time column plus 39 OBC channels.
    EXPECT_EQ(Split(beacon, ",").size(), 30u);
    EXPECT_EQ(Split(obc, ",").size(), 40u);
}

// Every cell reads back to the record's very double; NaN and infinities are empty cells.
TEST(TablesCsv, EveryCellReadsBackToTheRecordsDouble)
{
    const RecordTables tables = Tables();
    const struct {
        TableKind table;
        int firstChannel;
    } cases[] = {{TableKind::Beacon, 0}, {TableKind::Obc, FirstObcChannel}};
    for (const auto& c : cases) {
        std::vector<std::string> rows = Split(TableCsvText(tables, c.table), "\r\n");
        // The text ends with CR LF, so Split leaves a last empty part, dropped here. The rest are
        // the header and one row per record.
        ASSERT_EQ(rows.back(), "");
        rows.pop_back();
        ASSERT_EQ(static_cast<int>(rows.size()), tables.Count(c.table) + 1);
        for (int position = 1; position <= tables.Count(c.table); ++position) {
            const TelemetryRecord& record = tables.Record(c.table, position);
            const std::vector<std::string> cells = Split(rows[static_cast<size_t>(position)], ",");
            EXPECT_EQ(cells.front(), IsoUtcText(record.RxTime).toStdString());
            for (size_t column = 1; column < cells.size(); ++column) {
                const std::string& cell = cells[column];
                // Column 1 holds the table's first channel, so channel = firstChannel + column -
                // 1; for OBC, column 1 is FirstObcChannel.
                const double value = record.Values[static_cast<size_t>(c.firstChannel) + column - 1];
                SCOPED_TRACE(cell);
                if (!std::isfinite(value)) {
                    EXPECT_EQ(cell, "");
                    continue;
                }
                double readBack = Nan;
                const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), readBack);
                // The whole cell must be consumed and the bit patterns must match, so -0.0 keeps
                // its sign and no digit may be lost.
                EXPECT_EQ(result.ptr, cell.data() + cell.size());
                EXPECT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(value));
            }
        }
    }
}

class WriteTablesCsvTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
};

TEST_F(WriteTablesCsvTest, WritesBothTablesBesideTheInputAndKeepsFilesItDidNotWrite)
{
    const QString input = folder.filePath("pass.kss");
    // The names are the input's base name plus _beacon.csv and _obc.csv, in the input's folder.
    ExportResult result = WriteTablesCsv(input, Tables());
    EXPECT_EQ(result.Status,
              folder.filePath("pass_beacon.csv") + " and " + folder.filePath("pass_obc.csv") + " have been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass_beacon.csv")), TableCsvText(Tables(), TableKind::Beacon));
    EXPECT_EQ(FileBytes(folder.filePath("pass_obc.csv")), TableCsvText(Tables(), TableKind::Obc));

    // Its own earlier files are replaced; a file it did not write at one of the two names is
    // kept, and both tables move on together.
    EXPECT_TRUE(WriteTablesCsv(input, RecordTables()).Ok);
    EXPECT_EQ(FileBytes(folder.filePath("pass_beacon.csv")), TableCsvText(RecordTables(), TableKind::Beacon));
    const std::string users = "the user's own notes\r\n";
    QFile file(folder.filePath("pass_obc.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(users.data(), static_cast<qint64>(users.size()));
    file.close();

    result = WriteTablesCsv(input, Tables());
    EXPECT_EQ(result.Status,
              folder.filePath("pass_2_beacon.csv") + " and " + folder.filePath("pass_2_obc.csv")
                  + " have been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass_2_beacon.csv")), TableCsvText(Tables(), TableKind::Beacon));
    // The beacon file from the second write still holds the empty-table text.
    EXPECT_EQ(FileBytes(folder.filePath("pass_beacon.csv")), TableCsvText(RecordTables(), TableKind::Beacon));
    EXPECT_EQ(FileBytes(folder.filePath("pass_obc.csv")), users);
}

TEST_F(WriteTablesCsvTest, ReportsAMissingInput)
{
    const ExportResult result = WriteTablesCsv(QString(), Tables());
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Status, "no input file");
    // Without an input nothing is written, hidden files included.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace skarvel::test
