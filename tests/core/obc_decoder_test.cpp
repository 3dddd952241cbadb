/*
 * Checks the OBC decoder end to end: an OBC frame built from a chosen payload goes through
 * DecodeAndStore into a RecordTables. Each test then reads back the stored channel values, the
 * timestamp, and the address lines that a RecordingSink received. The cases cover a zero payload,
 * each field type's conversion, the order of the calibration sums, bytes that must not matter,
 * frames that fail to decode and a full table.
 */
#include "core/obc_decoder.h"

#include "support/recording_sink.h"
#include "support/test_frames.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using capturegen::ObcFrame;
using test::DecodeAndStore;
using test::ObcPayloadWith;
using test::RecordingSink;

// Each test decodes a frame into its own tables and sink.
struct Decoded {
    RecordTables tables;
    RecordingSink sink;

    explicit Decoded(const QByteArray& frame) { DecodeAndStore(frame, tables, sink); }
    // This reads the record that the table's count points at, which after one decode is the record
    // just stored.
    TelemetryRecord Last() const { return tables.Record(TableKind::Obc, tables.ObcCount); }
};

TEST(ObcDecode, ZeroPayloadGivesOffsetsAndCalibrationConstants)
{
    Decoded decoded(ObcFrame(ObcPayloadWith()));
    const TelemetryRecord& record = decoded.Last();
    ASSERT_EQ(decoded.tables.ObcCount, 1);
    EXPECT_EQ(record.RxTimestamp(), test::DefaultTimestamp);
    EXPECT_EQ(decoded.sink.addressLines, QStringList{"QX7KVN-15->CQ"});

    struct Magnet {
        int channel;
        double value;
    };
    // A zero payload still gives these magnetometer values, because the calibration adds offsets
    // and constants to the zero readings.
    const Magnet magnets[] = {
        {36, 149772.019}, {37, 79332.446}, {38, -106479.7}, {39, 19415.882}, {40, 149766.894}, {41, -102901.691},
    };
    for (const Magnet& m : magnets)
        EXPECT_NEAR(record.Values[m.channel], m.value, 0.0005) << m.channel;
    for (int channel = 29; channel <= 67; ++channel) {
        if (channel >= 36 && channel <= 41)
            continue;
        // Channels 53 to 57 come out as -237.1 for a zero field, so their conversion adds that
        // offset. Every other OBC channel stays 0.
        const double expected = channel >= 53 && channel <= 57 ? -237.1 : 0.0;
        EXPECT_EQ(record.Values[channel], expected) << channel;
    }
    // Channels below 29 are not written by an OBC frame and keep their zero.
    for (int channel = 0; channel < 29; ++channel)
        EXPECT_EQ(record.Values[channel], 0) << channel;
}

TEST(ObcDecode, FieldTypesAndConversions)
{
    struct Case {
        int position;
        QByteArray bytes;
        int channel;
        double expected;
    };
    // Positions count payload bytes from 1, and each field is little-endian. For example, FFFF at
    // position 5 is the int16 -1 and comes out as -0.01. F0FF at 7 is -16 and comes out as -1.0.
    // FFFF at 89 comes out as half of 65535.
    const Case cases[] = {
        {1, QByteArray::fromHex("FFFFFFFF"), 29, 4294967295.0},
        {5, QByteArray::fromHex("FFFF"), 30, -0.01},
        {7, QByteArray::fromHex("F0FF"), 31, -1.0},
        {15, QByteArray::fromHex("1001"), 35, 17.0},
        {29, QByteArray::fromHex("0000C841"), 42, 25.0},
        {33, QByteArray::fromHex("8300"), 43, 1.0},
        {37, QByteArray::fromHex("7DFF"), 45, -1.0},
        {39, QByteArray::fromHex("0040"), 46, 9.8066},
        {43, QByteArray::fromHex("00C0"), 48, -9.8066},
        {49, QByteArray::fromHex("01000080"), 50, 2147483649.0},
        {61, QByteArray::fromHex("9B0A"), 53, 34.4},
        {69, QByteArray::fromHex("AB0A"), 57, 36.0},
        {79, QByteArray::fromHex("FFFF"), 62, 65535.0},
        {81, QByteArray::fromHex("2A000000"), 63, 42.0},
        {85, QByteArray::fromHex("04"), 64, 4.0},
        {86, QByteArray::fromHex("0C"), 65, 12.0},
        {87, QByteArray::fromHex("38FF"), 66, -2.0},
        {89, QByteArray::fromHex("FFFF"), 67, 32767.5},
    };
    for (const Case& c : cases) {
        Decoded decoded(ObcFrame(ObcPayloadWith(c.position, c.bytes)));
        EXPECT_NEAR(decoded.Last().Values[c.channel], c.expected, 1e-9) << c.channel;
    }
}

TEST(ObcDecode, CalibrationAddsTermsInTheWrittenOrder)
{
    // Readings for which any other grouping of the sums changes the last bits.
    const double mmcX = -22988, mmcY = 21476, mmcZ = 26359, mpuX = -28675, mpuY = 24348, mpuZ = -12208;
    // The twelve bytes at position 17 hold the six readings named above, each in two bytes.
    Decoded decoded(ObcFrame(ObcPayloadWith(17, QByteArray::fromHex("34A6E453F766FD8F1C5F50D0"))));
    const auto& v = decoded.Last().Values;
    const double x = mmcX + 6472.773375, y = mmcY + 2434.6136875, z = mmcZ - 5158.8579375;
    // EXPECT_EQ, not EXPECT_NEAR: the decoder must add the terms left to right, in the grouping
    // written here, to match bit for bit.
    EXPECT_EQ(v[36], 23.13299 * x + 37.41698);
    EXPECT_EQ(v[37], (25.62187 * y + 54.9447) + 2.61065 * x);
    EXPECT_EQ(v[38], ((26.13766 * z - 230.6397) + 1.108632 * y) + 4.00019 * x);
    const double px = mpuX + 106.8505625, py = mpuY + 568.23925, pz = mpuZ - 503.3325;
    EXPECT_EQ(v[39], 180.2154 * px + 159.7656);
    EXPECT_EQ(v[40], (265.8656 * py + 123.4923) - 13.40065 * px);
    EXPECT_EQ(v[41], ((232.1223 * pz - 180.7294) + 21.64514 * py) + 16.978081 * px);
}

TEST(ObcDecode, LastTwoPayloadBytesChangeNothing)
{
    Decoded zero(ObcFrame(ObcPayloadWith()));
    Decoded tail(ObcFrame(ObcPayloadWith(91, QByteArray::fromHex("FFFF"))));
    // Bytes 91 and 92 of the payload feed no channel.
    EXPECT_EQ(zero.Last().Values, tail.Last().Values);
}

TEST(ObcDecode, LeavesTheFrameAsItWas)
{
    const QByteArray frame = ObcFrame(ObcPayloadWith(1, QByteArray::fromHex("0102030405")));
    const QByteArray before = frame;
    Decoded decoded(frame);
    // The decoder reads the frame and does not write to it.
    EXPECT_EQ(frame, before);
    // Channel 29 takes the first four payload bytes, with the first one lowest; the fifth byte
    // does not reach it.
    EXPECT_EQ(decoded.Last().Values[29], 0x04030201);
}

TEST(ObcDecode, UndecodableTextWritesNoChannel)
{
    const QByteArray good = ObcFrame(ObcPayloadWith(5, QByteArray::fromHex("FFFF")));
    QByteArray illegal = good;
    // A '-' in the frame's text, or an '=' at index 138, makes the payload undecodable.
    illegal[40] = '-';
    QByteArray twoPads = good;  // 91 bytes only
    twoPads[16 + 122] = '=';
    for (const QByteArray& frameBytes : {illegal, twoPads}) {
        Decoded decoded(good);
        // Same position again: nothing of the earlier frame may show through.
        decoded.tables.SetCount(TableKind::Obc, 0);
        DecodeAndStore(frameBytes, decoded.tables, decoded.sink, "second");
        ASSERT_EQ(decoded.tables.ObcCount, 1);
        EXPECT_EQ(decoded.Last().RxTimestamp(), "second");
        // The record is still stored, with the new timestamp, but every channel keeps its default
        // value, and the address line is still sent.
        EXPECT_EQ(decoded.Last().Values, TelemetryRecord().Values);
        EXPECT_EQ(decoded.sink.addressLines.size(), 2);
    }
}

TEST(ObcDecode, FullTableStoresNothing)
{
    RecordTables tables;
    tables.SetCount(TableKind::Obc, RecordLimit);
    RecordingSink sink;
    // A full table is reported as TableFull before anything happens: the count stays the same and
    // the sink receives no address line.
    EXPECT_EQ(DecodeAndStore(ObcFrame(ObcPayloadWith()), tables, sink), StoreOutcome::TableFull);
    EXPECT_EQ(tables.ObcCount, RecordLimit);
    EXPECT_TRUE(sink.addressLines.isEmpty());
}

}  // namespace
}  // namespace skarvel
