#include "export/beacon_csv.h"
#include "export/json_lines.h"
#include "export/mag_files.h"
#include "export/tables_csv.h"

#include "export_fixture.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace skarvel::test {
namespace {

// The text after the header line: the one record's line, its line end cut.
std::string RecordLine(const std::string& text, const std::string& lineEnd)
{
    const size_t start = text.find(lineEnd) + lineEnd.size();
    return text.substr(start, text.find(lineEnd, start) - start);
}

std::vector<std::string> Cells(const std::string& line, char separator)
{
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == separator)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

// Frames decoded in part, as the readers store them: a beacon whose comma list ends after
// channel 12 (its channel 0 a decoded 0) and an OBC frame whose base64 is broken, so none of
// its channels is filled. The tables CSV leaves the unfilled cells empty and JSON writes null,
// while a decoded 0 stays 0; the beacon CSV and the magnetometer files write 0 as they always have.
TEST(UnfilledChannels, EmptyInTheTablesCsvNullInJsonZeroInTheOtherExports)
{
    QByteArrayList fields = NumberedFields(20);
    fields[2] = "0";
    QByteArray brokenObc = capturegen::ObcFrame(ObcPayloadWith(1, QByteArray::fromHex("2A")));
    brokenObc[40] = '-';
    RecordTables tables;
    RecordingSink sink;
    ASSERT_EQ(DecodeAndStore(BeaconFrame(fields), tables, sink), StoreOutcome::Stored);
    ASSERT_EQ(DecodeAndStore(brokenObc, tables, sink), StoreOutcome::Stored);
    constexpr int BeaconFilled = 13;

    const std::vector<std::string> beaconCells = Cells(RecordLine(TableCsvText(tables, TableKind::Beacon), "\r\n"), ',');
    ASSERT_EQ(beaconCells.size(), 1u + FirstObcChannel);
    EXPECT_EQ(beaconCells[1], "0");
    EXPECT_EQ(beaconCells[2], "1003");
    EXPECT_EQ(beaconCells[BeaconFilled], "1019");
    for (size_t cell = BeaconFilled + 1; cell < beaconCells.size(); ++cell)
        EXPECT_EQ(beaconCells[cell], "") << "channel " << cell - 1;
    EXPECT_EQ(RecordLine(TableCsvText(tables, TableKind::Obc), "\r\n"), std::string(ChannelCount - FirstObcChannel, ','));

    const std::string json = JsonLinesText(tables);
    const std::string beaconJson = json.substr(0, json.find('\n'));
    const std::string obcJson = json.substr(json.find('\n') + 1);
    const auto nulls = [](const std::string& line) {
        const std::string values = line.substr(line.find(R"("values":)"));
        size_t count = 0;
        for (size_t at = values.find("null"); at != std::string::npos; at = values.find("null", at + 1))
            ++count;
        return count;
    };
    EXPECT_NE(beaconJson.find(R"("Uptime total":0,)"), std::string::npos) << beaconJson;
    EXPECT_NE(beaconJson.find(R"("MCU TX Pkts":null}})"), std::string::npos) << beaconJson;
    EXPECT_EQ(nulls(beaconJson), static_cast<size_t>(FirstObcChannel - BeaconFilled));
    EXPECT_EQ(nulls(obcJson), static_cast<size_t>(ChannelCount - FirstObcChannel));

    const std::vector<std::string> beaconCsv = Cells(RecordLine(BeaconCsvText(tables, English), "\r\n"), ';');
    ASSERT_EQ(beaconCsv.size(), 2u + ChannelCount);
    EXPECT_EQ(beaconCsv[2], "1003");
    EXPECT_TRUE(std::all_of(beaconCsv.begin() + 1 + BeaconFilled, beaconCsv.end() - 1,
                            [](const std::string& cell) { return cell == "0"; }));
    EXPECT_TRUE(MagFilesTexts(tables, English).Mmc.ends_with(";0;0;0;0;0\r\n"));
}

}  // namespace
}  // namespace skarvel::test
