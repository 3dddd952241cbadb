/*
 * Checks DecodeFrame, which turns a whole frame into a DecodedRecord with its table, the count of
 * filled channels and the values. The cases are a full beacon, an OBC frame, a short beacon, bytes
 * with no telemetry, and an OBC frame whose payload fails Base64. A second test decodes other
 * frames in between and places the bytes elsewhere in memory, to show the record depends on the
 * bytes alone.
 */
#include "core/frame_decode.h"

#include "support/test_frames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace skarvel {
namespace {

using capturegen::ObcFrame;
using test::BeaconFrame;
using test::NumberedFields;
using test::ObcPayloadWith;

Frame FrameOf(const QByteArray& ax25)
{
    // Only the frame bytes matter here. The time is UnknownTime, and the remaining parts are
    // empty.
    return {ax25, UnknownTime, {}, {}, std::nullopt};
}

// Value for value, bitwise, so a NaN of a float field compares too.
bool SameRecord(const DecodedRecord& a, const DecodedRecord& b)
{
    // memcmp compares the value array byte for byte, because with == a NaN never equals itself.
    return a.table == b.table && a.filled == b.filled
        && std::memcmp(a.values.data(), b.values.data(), sizeof a.values) == 0;
}

QByteArray ObcFrameWithBadBase64()
{
    // A '-' at byte 40 is refused by the decoder. The frame is still taken as OBC, but no channel
    // fills.
    QByteArray frame = ObcFrame(ObcPayloadWith(1, QByteArray::fromHex("2A")));
    frame[40] = '-';
    return frame;
}

TEST(DecodeFrame, TableValuesAndChannelsFilled)
{
    struct Case {
        const char* what;
        QByteArray ax25;
        std::optional<TableKind> table;
        int filled;
        int channel;  // one channel and the value it must hold
        double value;
    };
    const Case cases[] = {
        {"beacon", BeaconFrame(NumberedFields(46)), TableKind::Beacon, 29, 28, 1043},
        {"OBC frame", ObcFrame(ObcPayloadWith(1, QByteArray::fromHex("2A"))), TableKind::Obc, 39, 29, 42},
        // Channels up to the first that its list lacks, the others 0.
        {"short beacon", BeaconFrame(NumberedFields(20)), TableKind::Beacon, 13, 13, 0},
        {"no telemetry", QByteArray(300, 'x'), std::nullopt, 0, 0, 0},
        {"OBC frame whose payload is no base64", ObcFrameWithBadBase64(), TableKind::Obc, 0, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedRecord record = DecodeFrame(FrameOf(c.ax25));
        EXPECT_EQ(record.table, c.table);
        EXPECT_EQ(record.filled, c.filled);
        EXPECT_EQ(record.values[static_cast<size_t>(c.channel)], c.value);
        int nonZero = 0;
        for (const double value : record.values)
            nonZero += value != 0 ? 1 : 0;
        // A filled channel may also hold 0, so the nonzero count is bounded by the filled count
        // rather than equal to it.
        EXPECT_LE(nonZero, c.filled) << "only the channels filled hold values";
    }
}

TEST(DecodeFrame, SameBytesSameRecordWhateverWasDecodedBefore)
{
    const QByteArray frames[] = {
        BeaconFrame(NumberedFields(46)),
        ObcFrame(ObcPayloadWith(29, QByteArray::fromHex("0100C07F"))),  // a NaN float
        BeaconFrame(NumberedFields(20)),
        ObcFrameWithBadBase64(),
        QByteArray(300, 'x'),
    };
    // Decoding every frame in between must not change a later result, so no state carries over
    // from call to call.
    for (const QByteArray& frame : frames) {
        const DecodedRecord first = DecodeFrame(FrameOf(frame));
        for (const QByteArray& between : frames)
            DecodeFrame(FrameOf(between));
        // A copy of the bytes elsewhere in memory: the record comes from the bytes alone.
        const QByteArray copy(frame.constData(), frame.size());
        EXPECT_TRUE(SameRecord(DecodeFrame(FrameOf(copy)), first)) << frame.left(20).toHex().toStdString();
        EXPECT_TRUE(SameRecord(DecodeFrame(FrameOf(frame)), first));
    }
}

}  // namespace
}  // namespace skarvel
