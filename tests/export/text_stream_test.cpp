#include "export/text_stream.h"
#include "core/record_sequence.h"
#include "export/beacon_csv.h"
#include "export/json_lines.h"
#include "export/mag_files.h"
#include "export/tables_csv.h"

#include "export_fixture.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace skarvel
