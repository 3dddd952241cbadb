#include "export/text_stream.h"
#include "core/record_sequence.h"
#include "export/beacon_csv.h"
#include "export/file_commit.h"
#include "export/json_lines.h"
#include "export/mag_files.h"
#include "export/tables_csv.h"

#include "export_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace skarvel {
namespace {

using test::English;

// Enough records that every export runs to several pieces; values differ from record to
// record so a piece lost, doubled or out of order shows.
RecordTables LargeTables()
{
    RecordTables tables;
    for (int i = 1; i <= 6000; ++i) {
        const QString stamp = u"2022-08-30 12:%1:%2.%3 UTC"_qs.arg(i / 60 % 60, 2, 10, QChar(u'0'))
                                  .arg(i % 60, 2, 10, QChar(u'0'))
                                  .arg(i % 1000, 3, 10, QChar(u'0'));
        test::AddRecord(tables, TableKind::Beacon, stamp, {{0, i}, {5, i * 0.25}, {28, -i}});
        test::AddRecord(tables, TableKind::Obc, stamp, {{30, i}, {37, i * 1.5}, {38, -i}, {39, i / 7.0}, {67, i}});
    }
    return tables;
}

// The pieces a stream hands on, joined.
std::string Streamed(const std::function<void(TextStream&)>& write, int& pieces)
{
    std::string joined;
    TextStream stream([&](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        joined.append(piece);
        ++pieces;
        return true;
    });
    write(stream);
    EXPECT_TRUE(stream.Finish());
    return joined;
}

// Written as they are formatted, the exports give the very bytes of their whole texts.
TEST(TextStream, PiecesJoinToTheWholeTextOfEveryExport)
{
    const RecordTables tables = LargeTables();
    const TablesSequence records(tables);
    const struct {
        const char* name;
        std::function<void(TextStream&)> write;
        std::string whole;
    } cases[] = {
        {"beacon CSV", [&](TextStream& s) { WriteBeaconCsv(records, English, s); }, BeaconCsvText(tables, English)},
        {"MMC file", [&](TextStream& s) { WriteMagFile(records, Magnetometer::Mmc, English, s); },
         MagFilesTexts(tables, English).Mmc},
        {"MPU file, written apart from the MMC file",
         [&](TextStream& s) { WriteMagFile(records, Magnetometer::Mpu, English, s); },
         MagFilesTexts(tables, English).Mpu},
        {"JSON lines", [&](TextStream& s) { WriteJsonLines(records, s); }, JsonLinesText(tables)},
        {"OBC table CSV", [&](TextStream& s) { WriteTableCsv(records, TableKind::Obc, s); },
         TableCsvText(tables, TableKind::Obc)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pieces = 0;
        EXPECT_EQ(Streamed(c.write, pieces), c.whole);
        EXPECT_GE(pieces, 2);
    }
}

TEST(TextStream, NothingIsHandedOnAfterAPieceWasRefused)
{
    int offered = 0;
    // The first piece is refused; a later one would be taken, but none may be offered.
    TextStream stream([&](std::string_view) { return ++offered > 1; });
    const RecordTables tables = LargeTables();
    WriteBeaconCsv(TablesSequence(tables), English, stream);
    EXPECT_FALSE(stream.Finish());
    EXPECT_EQ(offered, 1);
}

// The first records of the tables, then a failure: a read from disk that breaks off.
class BrokenOffRecords final : public RecordSequence {
public:
    BrokenOffRecords(const RecordTables& tables, int given) : tables_(tables), given_(given) {}
    bool ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const override
    {
        for (int position = 1; position <= std::min(given_, tables_.Count(table)); ++position)
            take(tables_.Record(table, position));
        return false;
    }
    qint64 SizeHint(TableKind table) const override { return tables_.Count(table); }

private:
    const RecordTables& tables_;
    int given_;
};

// Records that break off after pieces were handed on fail the export, and the file it was to
// replace is kept as it was, with no temporary file left beside it.
TEST(TextStream, RecordsThatBreakOffKeepTheOldFile)
{
    const RecordTables tables = LargeTables();
    const BrokenOffRecords records(tables, 4000);
    const struct {
        const char* name;
        std::function<void(TextStream&)> write;
    } cases[] = {
        {"beacon CSV", [&](TextStream& s) { WriteBeaconCsv(records, English, s); }},
        {"MMC file", [&](TextStream& s) { WriteMagFile(records, Magnetometer::Mmc, English, s); }},
        {"MPU file", [&](TextStream& s) { WriteMagFile(records, Magnetometer::Mpu, English, s); }},
        {"JSON lines", [&](TextStream& s) { WriteJsonLines(records, s); }},
        {"OBC table CSV", [&](TextStream& s) { WriteTableCsv(records, TableKind::Obc, s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("export.txt");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        old.close();
        EXPECT_FALSE(ReplaceFile(path, c.write).Ok);
        EXPECT_EQ(test::FileBytes(path), "old\n");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"export.txt"});
    }
}

}  // namespace
}  // namespace skarvel
