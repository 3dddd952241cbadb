/*
 * Checks the KISS stream assembler, the AX.25 extraction and the live log line. Each assembler
 * case feeds its reads in order into one assembler and compares all frames collected with the
 * expected list. So the split and shared-FEND cases test where frames are cut, not what each read
 * returns. Further tests cover the overlong-frame drop, the resync after it, and Reset. LiveAx25
 * is checked for unescaping and for dropping the command byte. LiveLogLine is checked for its
 * stamp and padded length.
 */
#include "live/kiss_stream.h"
#include "live/live_frame.h"

#include "live_test_support.h"

#include "capture_encoding.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using capturegen::KissDataFrame;

// Lets each case spell its bytes as hex text.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(KissStreamAssembler, CutsTheStreamIntoWholeFramesWhateverTheReads)
{
    struct Case {
        const char* name;
        QList<QByteArray> reads;
        QList<QByteArray> frames;
    };
    // Every expected frame carries a FEND at both ends, even where the input shared one FEND
    // between two frames or had none before the first frame. A run of FENDs with nothing between
    // them yields no frame. Bytes after the last FEND stay inside the assembler.
    const Case cases[] = {
        {"one frame", {Hex("C000414243C0")}, {Hex("C000414243C0")}},
        {"two frames in one read", {Hex("C00041C0C00042C0")}, {Hex("C00041C0"), Hex("C00042C0")}},
        {"two frames sharing a FEND", {Hex("C00041C00042C0")}, {Hex("C00041C0"), Hex("C00042C0")}},
        {"frame split over reads", {Hex("C00041"), Hex("4243"), Hex("C0")}, {Hex("C000414243C0")}},
        {"split between FESC and TFEND", {Hex("C00041DB"), Hex("DC42C0")}, {Hex("C00041DBDC42C0")}},
        // TNCs that send a FEND only after each frame: the first frame has none in front.
        {"no FEND before the first frame",
         {Hex("0041DBDC"), Hex("43C00044C0")},
         {Hex("C00041DBDC43C0"), Hex("C00044C0")}},
        {"empty frames dropped", {Hex("C0C0C0"), Hex("C01045C0C0")}, {Hex("C01045C0")}},
        {"unfinished tail kept back", {Hex("C00041C0C00042")}, {Hex("C00041C0")}},
    };
    for (const Case& c : cases) {
        // A fresh assembler per case, so a tail held back by one case cannot join the next one's
        // bytes.
        KissStreamAssembler assembler;
        QList<QByteArray> frames;
        for (const QByteArray& read : c.reads)
            frames += assembler.Feed(read).frames;
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST(KissStreamAssembler, DiscardsAnOverlongFrameAndResynchronisesAtTheNextFend)
{
    KissStreamAssembler assembler;
    // After the opening FEND, the command byte plus this noise come to MaxKissFrameBytes + 1 bytes
    // with no closing FEND. That is one over the limit, so the drop happens while the frame is
    // still open.
    const QByteArray noise(MaxKissFrameBytes, 'x');
    AssembledFrames first = assembler.Feed(Hex("C000") + noise);
    EXPECT_TRUE(first.frames.isEmpty());
    EXPECT_EQ(first.oversizedDropped, 1);

    // The rest of the overlong frame is skipped, not counted again; the next frame survives.
    AssembledFrames second = assembler.Feed(noise + Hex("C00041C0"));
    // The second read's noise has no FEND, so it is skipped as the rest of the dropped frame. The
    // count stays at one drop per overlong frame.
    EXPECT_EQ(second.oversizedDropped, 0);
    EXPECT_EQ(second.frames, QList<QByteArray>{Hex("C00041C0")});

    // A frame of exactly the limit still passes.
    const QByteArray longest = QByteArray(1, '\0') + QByteArray(MaxKissFrameBytes - 1, 'y');
    // The content here is 1 + (MaxKissFrameBytes - 1) = MaxKissFrameBytes bytes, and the frame
    // comes out with a FEND at each end: MaxKissFrameBytes + 2. value(0) gives an empty array if
    // no frame came, so a failure shows size 0 instead of indexing an empty list.
    EXPECT_EQ(assembler.Feed(longest + Hex("C0")).frames.value(0).size(), MaxKissFrameBytes + 2);
}

TEST(KissStreamAssembler, ResetForgetsAnUnfinishedFrame)
{
    KissStreamAssembler assembler;
    assembler.Feed(Hex("C00041"));
    // Without Reset, the held-back C00041 would join the next bytes, and the first frame would not
    // start at the new connection's first byte.
    assembler.Reset();
    // A new connection's bytes up to its first FEND are its first frame.
    EXPECT_EQ(assembler.Feed(Hex("0042C00043C0")).frames, (QList<QByteArray>{Hex("C00042C0"), Hex("C00043C0")}));
}

TEST(LiveAx25, UnescapesAndDropsTheCommandByte)
{
    struct Case {
        const char* name;
        QByteArray block;
        QByteArray ax25;
    };
    // FESC TFEND becomes FEND and FESC TFESC becomes FESC. The first byte after unescaping is
    // dropped whatever its value, even an escaped one. A frame holding only the command byte gives
    // empty AX.25.
    const Case cases[] = {
        {"escaped FEND", Hex("C00041DBDC42C0"), Hex("41C042")},
        {"escaped FESC before TFEND", Hex("C000DBDDDCC0"), Hex("DBDC")},
        {"command byte of KISS port 1", Hex("C0104142C0"), Hex("4142")},
        {"escaped command byte", Hex("C0DBDC41C0"), Hex("41")},
        {"command byte only", Hex("C000C0"), QByteArray()},
        {"longer than any telemetry", KissDataFrame(QByteArray(299, 'a')), QByteArray(299, 'a')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveAx25(c.block).toHex(), c.ax25.toHex()) << c.name;
}

TEST(LiveLogLine, GivesTheStampAndAtLeastThreeLengthDigits)
{
    const UtcStamp received{QStringLiteral("2022-08-30 12:00:00.500")};
    // The length shown is one more than the frame's, as it always was.
    EXPECT_EQ(LiveLogLine(LiveFrame({}, received)), QStringLiteral("2022-08-30 12:00:00.500 | len:  | 001"));
    // An empty frame shows as 001 (length plus one, padded to three digits). A 1199-byte frame
    // shows 1200, with no padding and no cut to three digits.
    const QByteArray ax25(1199, 'a');
    EXPECT_EQ(LiveLogLine(LiveFrame(ax25, received)), QStringLiteral("2022-08-30 12:00:00.500 | len:  | 1200"));
}

}  // namespace
}  // namespace skarvel
