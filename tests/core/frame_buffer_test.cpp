/*
 * Checks the FrameBuffer helpers. IsBeaconFrame and IsObcFrame tell frames apart by text length
 * and header hex, AddressLine writes the address line, and the readers take little-endian numbers
 * of each width from the frame bytes.
 */
#include "core/frame_buffer.h"

#include "support/test_frames.h"

#include <gtest/gtest.h>

#include <functional>

namespace skarvel {
namespace {

using test::LoadedFrame;

// Sets only the text length and the hex, the two things the kind tests look at. The text is filler
// characters of the given count.
FrameBuffer FrameWithHex(int textLength, const QByteArray& hex)
{
    FrameBuffer frame;
    frame.FrameText = QByteArray(textLength, 'x');
    frame.FrameHex = hex;
    return frame;
}

TEST(FrameKind, LengthBoundariesCaseAndPosition)
{
    const QByteArray beacon(BeaconHeader.data(), BeaconHeader.size());
    const QByteArray obc(ObcHeader.data(), ObcHeader.size());
    struct Case {
        const char* what;
        int textLength;
        QByteArray hex;
        bool isBeacon;
        bool isObc;
    };
    // A beacon passes at 201 characters and fails at 200. An OBC frame passes only at 142, not at
    // 141 or 143. Each header works only with its own length, must match in upper case, and is
    // found anywhere in the hex, even starting at an odd digit or after other bytes.
    const Case cases[] = {
        {"beacon at 201", 201, beacon + "3E31", true, false},
        {"beacon at 200", 200, beacon + "3E31", false, false},
        {"obc at 142", 142, obc + "4141", false, true},
        {"obc at 141", 141, obc + "4141", false, false},
        {"obc at 143", 143, obc + "4141", false, false},
        {"obc header at beacon length", 201, obc, false, false},
        {"beacon header at obc length", 142, beacon, false, false},
        {"lower-case beacon", 201, beacon.toLower(), false, false},
        {"beacon at odd digit", 201, "0" + beacon, true, false},
        {"obc behind other bytes", 142, "C0" + obc, false, true},
    };
    for (const Case& c : cases) {
        const FrameBuffer frame = FrameWithHex(c.textLength, c.hex);
        EXPECT_EQ(IsBeaconFrame(frame), c.isBeacon) << c.what;
        EXPECT_EQ(IsObcFrame(frame), c.isObc) << c.what;
    }
}

TEST(AddressLine, SatelliteFramesAndOddBytes)
{
    struct Case {
        QByteArray header;
        const char* line;
    };
    const Case cases[] = {
        {QByteArray::fromHex(BeaconHeader.data()), "QX7KVN->CQ"},
        {QByteArray::fromHex(ObcHeader.data()), "QX7KVN-15->CQ"},
        // Odd bytes halve to x.5 and round to the even code: 87 gives D (68), 85 gives B (66);
        // leading blanks go, and a destination SSID of 7 is written.
        {QByteArray::fromHex("404086A28785EEA2B06E96AC9C6103F0"), "QX7KVN->CQDB-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressLine(LoadedFrame(c.header)), QString::fromLatin1(c.line)) << c.line;
}

// Each case copies its bytes into the frame at the index and reads them back. The least
// significant byte comes first, signed types read as two's complement, and floats as single
// precision. The last case reads bytes 254 and 255.
TEST(FieldReaders, ExtremesOfEachType)
{
    using Reader = std::function<double(const FrameBuffer&, int)>;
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
        FrameBuffer frame;
        std::copy(c.bytes.begin(), c.bytes.end(), frame.FrameBytes.begin() + c.index);
        EXPECT_EQ(c.read(frame, c.index), c.expected) << c.what;
    }

    // All exponent bits set together with a nonzero mantissa make the float a NaN.
    FrameBuffer nan;
    nan.FrameBytes[1] = 0x01;
    nan.FrameBytes[3] = 0xC0;
    nan.FrameBytes[4] = 0x7F;
    EXPECT_TRUE(std::isnan(ReadFloat32(nan, 1)));
}

// With the last argument false, a single 0xFF byte reads 255, but bytes 0 to 2 read -1. With it
// true, bytes 1 to 2 read 65535.
TEST(AssembleLittleEndian, SignComesFromTheLastByteOnly)
{
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(AssembleLittleEndian(bytes, 0, 0, false), 255);
    EXPECT_EQ(AssembleLittleEndian(bytes, 0, 2, false), -1);
    EXPECT_EQ(AssembleLittleEndian(bytes, 1, 2, true), 65535);
}

}  // namespace
}  // namespace skarvel
