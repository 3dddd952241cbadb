/*
 * Tests the KISS capture reader end to end. Each test writes a capture into the fixture's folder
 * and reads it with ReadKissFile into a ProgramState. It then checks what the RecordingSink saw
 * (log lines, progress, selected channels, appended counts) and what the tables hold. Read calls
 * Watch on the sink before every read, and tests that loop over cases reset both state and sink
 * first, because each carries over from one read to the next. The cases cover splitting at FEND
 * bytes, unescaping, stamp frames, frame kinds chosen by header and exact length, the hex log,
 * full tables, the frame stream and progress pacing.
 */
#include "inputs/kiss_file_reader.h"

#include "capture_encoding.h"
#include "support/capture_fixture.h"
#include "support/test_frames.h"

#include <QElapsedTimer>

namespace skarvel::test {
namespace {

using capturegen::KissBinaryStampFrame;
using capturegen::KissDataFrame;
using capturegen::KissFrame;

// A single Fend byte, so the tests can open and close pieces by hand without the capturegen
// encoders.
const QByteArray FendByte(1, Fend);

// The unescaped piece of a data frame on port 0.
QByteArray Piece(const QByteArray& frame)
{
    // The leading zero is the KISS type byte for data on port 0. The caller must pass a frame with
    // no FEND or FESC in it, since nothing is escaped here.
    return QByteArray(1, '\0') + frame;
}

// Seventeen bytes whose hex holds header from its second digit on.
QByteArray FromOddDigit(std::string_view header)
{
    // The two added "0" digits keep the digit count even. For a 32-digit header, that gives 34
    // digits, or 17 bytes, and every header byte is split across two output bytes.
    return QByteArray::fromHex("0" + QByteArray(header.data(), static_cast<qsizetype>(header.size())) + "0");
}

QByteArray TextStamp(const QByteArray& text)
{
    // Puts the text in a frame of type 0x09, which is the kind the stamp tests below read as a
    // text time stamp.
    return KissFrame(0x09, text);
}

class KissFileReaderTest : public CaptureFixture {
protected:
    void Read(const QByteArray& capture)
    {
        sink.Watch(state);
        // The same file name is used on every call, so a test that reads more than once reads only
        // its latest capture.
        ReadKissFile(WriteFile(capture, "capture.kss"), state, sink);
    }
};

struct PieceCase {
    const char* name;
    QByteArray capture;
    // The first log line the read must produce. It carries the reader's count of FEND bytes, or -1
    // for an empty file.
    QString countLine;
    int beacons;
};

TEST_F(KissFileReaderTest, CountsFendBytesAndDecodesOnlyPiecesBetweenTwoFends)
{
    // Data frame to be placed between FENDs by the cases; it is unescaped, so it must hold no
    // FEND.
    const QByteArray b = Piece(PassBeaconFrame());
    // Only bytes between two FENDs are decoded. For example, b FEND b FEND b has two FENDs and one
    // closed piece, so one beacon; the leading and trailing b are skipped. Two FENDs in a row give
    // an empty piece, which adds nothing.
    const PieceCase cases[] = {
        {"empty file", {}, "kiss frames: -1", 0},
        {"no FEND at all", b, "kiss frames: 0", 0},
        {"one frame", FendByte + b + FendByte, "kiss frames: 2", 1},
        {"two frames sharing a FEND", FendByte + b + FendByte + b + FendByte, "kiss frames: 3", 2},
        {"empty piece between two frames", FendByte + b + FendByte + FendByte + b + FendByte, "kiss frames: 4", 2},
        {"bytes before the first FEND and an unclosed last frame", b + FendByte + b + FendByte + b, "kiss frames: 2",
         1},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        state = ProgramState();
        // Both are reset because the tables and the recorded sink lists would otherwise add up
        // across cases.
        sink = RecordingSink();
        Read(c.capture);
        // value(0) gives an empty string on an empty log, so a silent read fails as a mismatch
        // rather than crashing.
        EXPECT_EQ(sink.log.value(0), c.countLine);
        EXPECT_EQ(state.tables.BeaconCount, c.beacons);
        // The final step runs whether or not anything was decoded.
        EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
        // Asserted first because front and back are undefined on an empty vector.
        ASSERT_FALSE(sink.progressVisibility.empty());
        // The progress bar is shown as the read starts and hidden as it ends, whatever the capture
        // held.
        EXPECT_TRUE(sink.progressVisibility.front());
        EXPECT_FALSE(sink.progressVisibility.back());
        EXPECT_EQ(sink.busyStates, std::vector<bool>{false});
    }
}

TEST_F(KissFileReaderTest, UnescapesTfendBeforeTfesc)
{
    const struct {
        QByteArray escaped;
        QByteArray unescaped;
    } cases[] = {
        {"\xDB\xDC", "\xC0"},
        {"\xDB\xDD", "\xDB"},
        {"\xDB\xDD\xDC", "\xDB\xDC"},
        {"\xDB\xDB\xDC", "\xDB\xC0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped.toHex().toStdString());
        // A port-0 data frame whose payload starts with 0x41. lastFrameRead holds the payload
        // without the type byte, so the expected value starts with 0x41.
        Read(FendByte + QByteArray("\x00\x41", 2) + c.escaped + FendByte);
        EXPECT_EQ(sink.lastFrameRead, "\x41" + c.unescaped);
    }
}

TEST_F(KissFileReaderTest, TimeStampFramesStampTheRecordsThatFollow)
{
    // The German locale shows how binary stamps are formatted through the default locale
    // ("30.08.2022"). Text stamps keep their own text whatever the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray stampText = "2022-08-30 12:00:00.500 UTC";
    const struct {
        const char* name;
        QByteArray stampFrame;
        QString expected;
        UtcMilliseconds time;
    } cases[] = {
        {"8-byte count of milliseconds", KissBinaryStampFrame(1661860800500), "30.08.2022 12:00:00.500 UTC",
         1661860800500},
        {"8-byte count holding an escaped FEND", KissBinaryStampFrame(1661861216500), "30.08.2022 12:06:56.500 UTC",
         1661861216500},
        {"8-byte count beyond 2038", KissBinaryStampFrame(4102444800250), ".250 UTC", 4102444800250},
        {"8-byte count beyond year 9999", KissBinaryStampFrame(LatestTime + 1), ".000 UTC", UnknownTime},
        {"text as the live capture writes it", TextStamp(stampText), stampText, 1661860800500},
        {"text after other characters", TextStamp("rx " + stampText + " ok"), stampText, 1661860800500},
        {"text of no date", TextStamp("2022-02-30 12:00:00.500 UTC"), "2022-02-30 12:00:00.500 UTC", UnknownTime},
        {"text with a Latin-1 letter", TextStamp("2022-08-30 12:00:00.50\xE9 UTC"),
         QString::fromLatin1("2022-08-30 12:00:00.50\xE9 UTC"), UnknownTime},
        {"text with UTC too early", TextStamp("12:00:00.500 UTC"), "earlier", 7},
        {"ten bytes without UTC", TextStamp("123456789"), "earlier", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = ProgramState();
        // A known earlier stamp, so the test can tell whether a stamp frame replaced it.
        state.LastStamp = {"earlier", 7};
        // One beacon comes before the stamp frame, and a beacon and an OBC frame come after it. So
        // the beacons carry [earlier, new] and the OBC table carries [new].
        Read(KissDataFrame(PassBeaconFrame(0)) + c.stampFrame + KissDataFrame(PassBeaconFrame(1))
             + KissDataFrame(PassObcFrame(0)));
        EXPECT_EQ(Timestamps(TableKind::Beacon), QStringList({"earlier", c.expected}));
        EXPECT_EQ(Timestamps(TableKind::Obc), QStringList({c.expected}));
        EXPECT_EQ(Times(TableKind::Beacon), std::vector<UtcMilliseconds>({7, c.time}));
        EXPECT_EQ(Times(TableKind::Obc), std::vector<UtcMilliseconds>({c.time}));
    }
}

TEST_F(KissFileReaderTest, FrameKindFollowsHeaderAndExactLength)
{
    // Only the first 200 bytes of the pass beacon, to test the beacon length at its boundary.
    const QByteArray beacon200 = PassBeaconFrame().left(200);
    const struct {
        const char* name;
        QByteArray capture;
        int beacons;
        int obcFrames;
    } cases[] = {
        {"OBC frame of 141 bytes", KissDataFrame(PassObcFrame()), 0, 1},
        {"OBC frame one byte longer", KissDataFrame(PassObcFrame() + 'x'), 0, 0},
        {"OBC frame one byte shorter", KissDataFrame(PassObcFrame().chopped(1)), 0, 0},
        {"beacon frame of 200 bytes", KissDataFrame(beacon200), 1, 0},
        {"beacon frame of 199 bytes", KissDataFrame(beacon200.chopped(1)), 0, 0},
        {"beacon on KISS port 1", KissFrame(0x10, PassBeaconFrame()), 1, 0},
        {"beacon header off the frame start", KissDataFrame("x" + PassBeaconFrame()), 1, 0},
        {"beacon header from an odd hex digit", KissDataFrame(FromOddDigit(BeaconHeader) + PassBeaconFrame().mid(16)),
         1, 0},
        {"OBC header off the frame start", KissDataFrame("x" + PassObcFrame().chopped(1)), 0, 1},
        {"OBC header from an odd hex digit", KissDataFrame(FromOddDigit(ObcHeader) + PassObcFrame().mid(17)), 0, 1},
    };
    // A front end without frame texts has the frames tested without their whole hex.
    for (const bool framesShown : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (framesShown ? "" : ", frame texts not shown"));
            state = ProgramState();
            sink = RecordingSink();
            // Each case runs with frame texts on and off, so both ways of finding the headers must
            // agree on every case.
            sink.showsFrameTexts = framesShown;
            Read(c.capture);
            EXPECT_EQ(state.tables.BeaconCount, c.beacons);
            EXPECT_EQ(state.tables.ObcCount, c.obcFrames);
            // Only an OBC frame adds its hex line to the log.
            EXPECT_EQ(sink.log.size(), 1 + (framesShown ? c.obcFrames : 0));
        }
    }
}

TEST_F(KissFileReaderTest, LogsTheHexOfEveryObcFrame)
{
    Read(KissDataFrame(PassObcFrame()));
    ASSERT_EQ(sink.log.size(), 2);
    EXPECT_EQ(sink.log[1], QString::fromLatin1(PassObcFrame().toHex().toUpper()) + "|");
    // 141 bytes give 282 upper-case hex digits, plus the trailing '|', for 283 characters.
    EXPECT_EQ(sink.log[1].size(), 283);
}

TEST_F(KissFileReaderTest, LongFrameIsHandedOnWhole)
{
    QByteArray longFrame(300, 'a');
    for (int i = 0; i < longFrame.size(); ++i)
        longFrame[i] = static_cast<char>(i % 191);  // no FEND or FESC among them
    Read(KissDataFrame(longFrame));
    EXPECT_EQ(sink.lastFrameRead, longFrame);
    // Neither header appears in these bytes, so no table gains a record.
    EXPECT_EQ(state.tables.BeaconCount + state.tables.ObcCount, 0);
}

TEST_F(KissFileReaderTest, CountsFramesRefusedByAFullTable)
{
    // The beacon table starts full, so both beacons are refused and counted. The OBC frame between
    // them still goes into its own table.
    state.tables.SetCount(TableKind::Beacon, RecordLimit);
    Read(KissDataFrame(PassBeaconFrame(0)) + KissDataFrame(PassObcFrame(0)) + KissDataFrame(PassBeaconFrame(1)));
    EXPECT_EQ(state.tables.BeaconCount, RecordLimit);
    EXPECT_EQ(state.tables.ObcCount, 1);
    EXPECT_EQ(sink.log.back(), "frames not stored (table full): 2");
}

// What the decoded-frame stream tells of each frame, kept past the call.
struct HeardFrame {
    QByteArray ax25;
    UtcMilliseconds time;
    QString stamp;
    QString source;
    std::optional<TableKind> table;
    int filled;
    StoreOutcome outcome;
    bool operator==(const HeardFrame&) const = default;
};

// Copies each DecodedFrame's views into owned values as it arrives, so the list can be compared
// after the read.
struct FrameStreamRecorder : FrameSubscriber {
    std::vector<HeardFrame> heard;
    void FrameDecoded(const DecodedFrame& d) override
    {
        heard.push_back({d.frame.ax25.toByteArray(), d.frame.time, d.frame.stamp.toString(), d.frame.source.toString(),
                         d.record.table, d.record.filled, d.outcome});
    }
};

TEST_F(KissFileReaderTest, EveryFrameReachesTheFrameStreamWhetherItsTableTakesItOrNot)
{
    FrameStreamRecorder frames;
    state.streams.Subscribe(frames);
    // With the beacon table full, the beacon is reported as TableFull, not dropped unseen. The OBC
    // frame is Stored, and the plain text gets no table, 0 filled and NoTelemetry.
    state.tables.SetCount(TableKind::Beacon, RecordLimit);
    const QByteArray noTelemetry("not telemetry");
    const QString path = WriteFile(TextStamp("2022-08-30 14:10:20.125 UTC") + KissDataFrame(PassBeaconFrame(0))
                                       + KissDataFrame(PassObcFrame(0)) + KissDataFrame(noTelemetry),
                                   "capture.kss");
    sink.Watch(state);
    ReadKissFile(path, state, sink);

    // The millisecond count of the stamp text below. All three frames share this time, the stamp
    // and the file path as source.
    const UtcMilliseconds time = 1661868620125;
    const QString stamp = u"2022-08-30 14:10:20.125 UTC"_qs;
    const std::vector<HeardFrame> expected{
        {PassBeaconFrame(0), time, stamp, path, TableKind::Beacon, 29, StoreOutcome::TableFull},
        {PassObcFrame(0), time, stamp, path, TableKind::Obc, 39, StoreOutcome::Stored},
        {noTelemetry, time, stamp, path, std::nullopt, 0, StoreOutcome::NoTelemetry},
    };
    EXPECT_EQ(frames.heard, expected);
    // The table stream: the one record stored, complete, then the end of the load.
    EXPECT_EQ(sink.appendedCounts, std::vector<int>{1});
    EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
}

TEST_F(KissFileReaderTest, ShowsProgressByTimeNotPerFrame)
{
    QByteArray capture;
    // 4000 OBC frames, each with its own index, so all 4000 are stored and the read takes
    // measurable time.
    for (int i = 0; i < 4000; ++i)
        capture += KissDataFrame(PassObcFrame(i));
    QElapsedTimer clock;
    clock.start();
    Read(capture);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(state.tables.ObcCount, 4000);
    EXPECT_GE(sink.progressValues.size(), 1u);
    // Progress is updated at most once per 30 ms plus one, so the count of updates depends on
    // time, not on the 4000 frames.
    EXPECT_LE(static_cast<qint64>(sink.progressValues.size()), 1 + elapsed / 30);
    // Every frame has a FEND of its own at each end.
    EXPECT_EQ(sink.progressMaximums, std::vector<int>{8000});
}

TEST_F(KissFileReaderTest, MissingFileReadsAsEmpty)
{
    sink.Watch(state);
    // A missing file logs why it was not read, counts as -1 frames like an empty one, and still
    // ends with channel 1 selected.
    ReadKissFile(folder.filePath("missing.kss"), state, sink);
    EXPECT_EQ(sink.log,
              QStringList({"cannot read " + folder.filePath("missing.kss") + ": No such file or directory",
                           "kiss frames: -1"}));
    EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
}

}  // namespace
}  // namespace skarvel::test
