/*
 * Checks how TelemetryTable sorts a frame into the beacon or the OBC table by its byte count and
 * where its header sits, first in a given hex text and then in the raw bytes when there is no hex
 * text. It also checks the address line AddressLine builds from a frame header. Then it checks the
 * little-endian field readers at the extremes of each type, and which byte AssembleLittleEndian
 * takes the sign from.
 */
#include "core/frame.h"

#include "core/field_readers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <span>

namespace skarvel {
namespace {

TEST(FrameKind, LengthBoundariesCaseAndPositionInTheHexText)
{
    // The header constants are hex text; here they are matched against the record's hex field,
    // while the second test turns them into bytes.
    const QByteArray beacon(BeaconHeader.data(), BeaconHeader.size());
    const QByteArray obc(ObcHeader.data(), ObcHeader.size());
    struct Case {
        const char* what;
        int length;
        QByteArray hex;  // the hex text the frame tests look at
        bool isBeacon;
        bool isObc;
    };
    const Case cases[] = {
        {"beacon at 200", 200, beacon + "3E31", true, false},
        {"beacon at 199", 199, beacon + "3E31", false, false},
        {"obc at 141", 141, obc + "4141", false, true},
        {"obc at 140", 140, obc + "4141", false, false},
        {"obc at 142", 142, obc + "4141", false, false},
        {"obc header at beacon length", 200, obc, false, false},
        {"beacon header at obc length", 141, beacon, false, false},
        {"lower-case beacon", 200, beacon.toLower(), false, false},
        {"beacon at odd digit", 200, "0" + beacon, true, false},
        {"obc behind other bytes", 141, "C0" + obc, false, true},
    };
    for (const Case& c : cases) {
        // Only the byte count comes from these bytes, and their 'x' filler holds no header. Among
        // these cases the beacon is taken only at 200 and the OBC frame only at 141, and only with
        // its own header.
        const QByteArray bytes(c.length, 'x');
        const std::optional<TableKind> table = TelemetryTable({bytes, UnknownTime, {}, {}, c.hex});
        // Comparing the optional with a kind is false when no kind was found, so one case can
        // check both tables.
        EXPECT_EQ(table == TableKind::Beacon, c.isBeacon) << c.what;
        EXPECT_EQ(table == TableKind::Obc, c.isObc) << c.what;
    }
}

TEST(FrameKind, HeadersInTheBytesWithoutAHexText)
{
    const QByteArray beacon = QByteArray::fromHex(QByteArray(BeaconHeader.data(), BeaconHeader.size()));
    const QByteArray obc = QByteArray::fromHex(QByteArray(ObcHeader.data(), ObcHeader.size()));
    // The header from an odd digit: each byte's low digit, then the next byte's high one.
    QByteArray shifted(1, '\x08');
    // The char cast keeps the low eight bits, so each byte appended is beacon[i]'s low digit
    // followed by the next byte's high digit. The last one gets zero as its low digit.
    for (qsizetype i = 0; i < beacon.size(); ++i) {
        const auto next = static_cast<std::uint8_t>(i + 1 < beacon.size() ? beacon[i + 1] : 0);
        shifted.append(static_cast<char>((static_cast<std::uint8_t>(beacon[i]) << 4) | (next >> 4)));
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<TableKind> table;
    };
    const Case cases[] = {
        {"beacon", beacon + QByteArray(184, ','), TableKind::Beacon},
        {"short beacon", beacon + QByteArray(183, ','), std::nullopt},
        {"beacon from an odd digit", shifted + QByteArray(184, ','), TableKind::Beacon},
        {"obc", obc + QByteArray(125, 'A'), TableKind::Obc},
        {"obc one byte longer", obc + QByteArray(126, 'A'), std::nullopt},
        {"neither header", QByteArray(300, 'x'), std::nullopt},
    };
    // With no hex text the header is looked for in the bytes themselves. One byte less of filler
    // behind the beacon, or one more behind the OBC header, gives no kind.
    for (const Case& c : cases)
        EXPECT_EQ(TelemetryTable({c.bytes, UnknownTime, {}, {}, std::nullopt}), c.table) << c.what;
}

TEST(AddressLine, SatelliteFramesAndOddBytes)
{
    struct Case {
        QByteArray header;
        const char* line;
    };
    // The first two headers are built from the shared constants, so their lines follow whatever
    // those constants hold.
    const Case cases[] = {
        {QByteArray::fromHex(BeaconHeader.data()), "QX7KVN->CQ"},
        {QByteArray::fromHex(ObcHeader.data()), "QX7KVN-15->CQ"},
        // Odd bytes halve to x.5 and round to the even code: 87 gives D (68), 85 gives B (66);
        // leading blanks go, and a destination SSID of 7 is written.
        {QByteArray::fromHex("404086A28785EEA2B06E96AC9C6103F0"), "QX7KVN->CQDB-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressLine(c.header), QString::fromLatin1(c.line)) << c.line;
}

TEST(FieldReaders, ExtremesOfEachType)
{
    using Reader = std::function<double(std::span<const std::uint8_t>, int)>;
    struct Case {
        const char* what;
        Reader read;
        int index;
        QByteArray bytes;
        double expected;
    };
    const Case cases[] = {
        {"byte", ReadByte, 1, QByteArray::fromHex("FF"), 255},
        {"int16 max", ReadInt16, 1, QByteArray::fromHex("FF7F"), 32767},
        {"int16 min", ReadInt16, 1, QByteArray::fromHex("0080"), -32768},
        {"int16 -1", ReadInt16, 1, QByteArray::fromHex("FFFF"), -1},
        {"uint16 max", ReadUInt16, 1, QByteArray::fromHex("FFFF"), 65535},
        {"uint32 max", ReadUInt32, 1, QByteArray::fromHex("FFFFFFFF"), 4294967295.0},
        {"uint32 order", ReadUInt32, 3, QByteArray::fromHex("78563412"), 0x12345678},
        {"float one", ReadFloat32, 1, QByteArray::fromHex("0000803F"), 1.0},
        {"float infinity", ReadFloat32, 1, QByteArray::fromHex("0000807F"), INFINITY},
        {"int16 at the end", ReadInt16, 254, QByteArray::fromHex("0180"), -32767},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 255> payload{};
        // The index counts from 1: index 1 puts the field at payload[0], and 254 puts an int16 in
        // the last two of the 255 bytes. The rest of the payload stays zero.
        std::copy(c.bytes.begin(), c.bytes.end(), payload.begin() + (c.index - 1));
        EXPECT_EQ(c.read(payload, c.index), c.expected) << c.what;
    }

    // This is checked with isnan because a NaN never compares equal, which EXPECT_EQ would need.
    std::array<std::uint8_t, 4> nan{0x01, 0x00, 0xC0, 0x7F};
    EXPECT_TRUE(std::isnan(ReadFloat32(nan, 1)));
}

TEST(AssembleLittleEndian, SignComesFromTheLastByteOnly)
{
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
    // Over three 0xFF bytes, the range 0..0 read with false gives 255, while 0..2 gives -1. The
    // range 1..2 read with true gives 65535.
    EXPECT_EQ(AssembleLittleEndian(bytes, 0, 0, false), 255);
    EXPECT_EQ(AssembleLittleEndian(bytes, 0, 2, false), -1);
    EXPECT_EQ(AssembleLittleEndian(bytes, 1, 2, true), 65535);
}

}  // namespace
}  // namespace skarvel
