#include "core/kiss.h"
#include "inputs/frame_key.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/kiss_long_frame.h"
#include "inputs/satnogs_line.h"
#include "inputs/satnogs_reader.h"
#include "support/capture_fixture.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

#include <cstring>
#include <vector>

namespace skarvel::test {
namespace {

// A record's values, bit for bit.
QByteArray ValueBytes(const TelemetryRecord& record)
{
    const std::array<double, ChannelCount> values = record.Values.All();
    return QByteArray(reinterpret_cast<const char*>(values.data()), static_cast<qsizetype>(sizeof values));
}

using capturegen::KissDataFrame;
using capturegen::KissFrame;

const QByteArray FendByte(1, Fend);

QByteArray Sample(const char* name)
{
    QFile file(QStringLiteral(SKARVEL_SAMPLES_DIR "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The identities the frame filter is asked about, besides all a recording sink keeps.
class FrameReadSink : public RecordingSink {
public:
    QByteArrayList frameTexts;

    bool Admits(QByteArrayView identity, UtcMilliseconds, std::optional<TableKind>) override
    {
        frameTexts.append(identity.toByteArray());
        return true;
    }
};

// Everything a read leaves behind that tells how it went.
struct ReadResult {
    QStringList log;
    QStringList addressLines;
    QByteArrayList frameTexts;
    QStringList stamps;
    std::vector<UtcMilliseconds> times;
    QByteArray values;  // every record's values, bit for bit
    ReadOutcome outcome = ReadOutcome::Reported;
};

using Reader = ReadOutcome (*)(const QString&, ProgramState&, Feedback&, qsizetype);

ReadResult Read(Reader reader, const QString& path, qsizetype pieceBytes)
{
    ProgramState state;
    FrameReadSink sink;
    sink.Watch(state);
    ReadResult result;
    result.outcome = reader(path, state, sink, pieceBytes);
    result.log = sink.log;
    result.addressLines = sink.addressLines;
    result.frameTexts = sink.frameTexts;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (int n = 1; n <= state.tables.Count(table); ++n) {
            const TelemetryRecord& record = state.tables.Record(table, n);
            result.stamps << record.RxTimestamp();
            result.times.push_back(record.RxTime);
            result.values.append(ValueBytes(record));
        }
    }
    return result;
}

class ReadInPiecesTest : public CaptureFixture {
protected:
    // The file read in pieces of each size gives what it gives in one piece.
    ReadResult ExpectSameInPieces(Reader reader, const QByteArray& bytes, const QString& name,
                                  std::initializer_list<qsizetype> pieceSizes)
    {
        const QString path = WriteFile(bytes, name);
        const ReadResult whole = Read(reader, path, PieceRead::DefaultPieceBytes);
        for (const qsizetype pieceBytes : pieceSizes) {
            SCOPED_TRACE(name.toStdString() + " in pieces of " + std::to_string(pieceBytes));
            const ReadResult inPieces = Read(reader, path, pieceBytes);
            EXPECT_EQ(inPieces.log, whole.log);
            EXPECT_EQ(inPieces.addressLines, whole.addressLines);
            EXPECT_EQ(inPieces.frameTexts, whole.frameTexts);
            EXPECT_EQ(inPieces.stamps, whole.stamps);
            EXPECT_EQ(inPieces.times, whole.times);
            EXPECT_TRUE(inPieces.values == whole.values);
            EXPECT_EQ(inPieces.outcome, whole.outcome);
        }
        return whole;
    }
};

// A frame of filler with the beacon's header where the frame starts, longer than a reader holds
// even unescaped; escapes of both kinds stand throughout, so pieces cut them apart.
QByteArray GiantBeaconFrame(char last)
{
    QByteArray frame = PassBeaconFrame();
    for (qsizetype i = frame.size(); i < LongestKissFrameHeld; ++i)
        frame.append(i % 1000 == 0 ? Fend : i % 1000 == 500 ? Fesc : static_cast<char>('a' + i % 26));
    frame.append(last);
    return frame;
}

TEST_F(ReadInPiecesTest, KissFramesAcrossPiecesReadAsInOnePiece)
{
    QByteArray capture = "bytes before the first FEND" + FendByte + FendByte;
    capture += Sample("pass.kss");
    capture += capturegen::KissBinaryStampFrame(1661860800500);
    for (const char closing : {Fend, Fesc, Tfend, Tfesc})
        capture += KissDataFrame(EscapedObcFrame(3, closing));
    // An escape that ends the frame, one that escapes nothing, and a frame never closed.
    capture += FendByte + QByteArray("\x00\x41\xDB", 3) + FendByte + QByteArray("\x00\xDB\x41", 3) + FendByte;
    capture += QByteArray("\x00 unclosed", 10);

    const ReadResult whole = ExpectSameInPieces(ReadKissFile, capture, "pieces.kss", {1, 2, 7, 64, 4096});
    EXPECT_EQ(whole.outcome, ReadOutcome::FramesFound);
    EXPECT_EQ(whole.stamps.size(), 72 + 4);
}

TEST_F(ReadInPiecesTest, SatnogsLinesAcrossPiecesReadAsInOnePiece)
{
    const QByteArray sample = Sample("pass.csv");
    const QByteArrayList lines = sample.split('\n');
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"CR LF", sample},
        {"LF", QByteArray(sample).replace("\r\n", "\n")},
        {"repeats, a header, empty lines and a lone CR",
         "timestamp|frame\r\n" + lines[0] + "\n" + lines[0] + "\n\n\r\n\r" + lines[1] + "\n" + lines[1] + "\r\n"
             + lines[0]},
        {"the first line repeated by the second", lines[2] + "\n" + lines[2] + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult whole = ExpectSameInPieces(ReadSatnogsCsv, c.text, "pieces.csv", {1, 2, 7, 64, 4096});
        EXPECT_EQ(whole.outcome, ReadOutcome::FramesFound);
    }
}

// A frame or line longer than a reader holds is taken in a piece at a time: it makes the record
// and FrameRead's text it made when it was held whole, and equal frames stay equal, different
// ones different, from either reader.
TEST_F(ReadInPiecesTest, FramesTooLongToHoldReadAsWholeFramesDid)
{
    const QByteArray giant = GiantBeaconFrame('x');
    const QByteArray other = GiantBeaconFrame('y');
    const QByteArray capture = KissDataFrame(giant) + KissDataFrame(giant) + KissDataFrame(other);
    const ReadResult kiss = ExpectSameInPieces(ReadKissFile, capture, "giant.kss", {61, 4096});

    const auto line = [](const QByteArray& frame, int second) {
        return QStringLiteral("2022-08-30 12:00:%1|").arg(second, 2, 10, QLatin1Char('0')).toLatin1()
            + frame.toHex().toUpper() + "\r\n";
    };
    // Read last line first, the repeat of the second line dropped: the frames in the capture's order.
    const QByteArray text = line(other, 2) + line(giant, 1) + line(giant, 1) + line(giant, 0);
    const ReadResult satnogs = ExpectSameInPieces(ReadSatnogsCsv, text, "giant.csv", {61, 4096});

    // The export's empty last line is a frame of no bytes.
    ASSERT_EQ(satnogs.frameTexts.value(0), QByteArray());
    ASSERT_EQ(kiss.frameTexts.size(), 3);
    EXPECT_EQ(kiss.frameTexts[0], kiss.frameTexts[1]);
    EXPECT_NE(kiss.frameTexts[1], kiss.frameTexts[2]);
    EXPECT_EQ(kiss.frameTexts[0].first(LongestFrameHeld), giant.first(LongestFrameHeld));
    EXPECT_EQ(satnogs.frameTexts.sliced(1), kiss.frameTexts);
    EXPECT_EQ(satnogs.values, kiss.values);
    for (const ReadResult& read : {kiss, satnogs}) {
        EXPECT_EQ(read.stamps.size(), 3);
        EXPECT_EQ(read.addressLines, QStringList(3, "QX7KVN->CQ"));
    }

    // A frame of the longest length held is given as it is.
    const QByteArray held = giant.left(LongestFrameHeld);
    EXPECT_EQ(Read(ReadKissFile, WriteFile(KissDataFrame(held), "held.kss"), 61).frameTexts, QByteArrayList{held});
}

// A stamp frame too long to hold stamps the records after it as the whole frame did: with the 24
// characters before its first "UTC", or not at all when its first "UTC" stands too early.
TEST_F(ReadInPiecesTest, StampFramesTooLongToHoldStampAsWholeFramesDid)
{
    const QByteArray filler(LongestKissFrameHeld, '-');
    const struct {
        const char* name;
        QByteArray text;
        QString expected;
    } cases[] = {
        {"far into the frame", filler + "2022-08-30 12:00:00.500 UTC" + filler + "2023-01-01 00:00:00.000 UTC",
         "2022-08-30 12:00:00.500 UTC"},
        {"right at the start", "UTC" + filler + "2022-08-30 12:00:00.500 UTC", "earlier"},
        {"none at all", filler, "earlier"},
    };
    for (const auto& c : cases) {
        const QString path =
            WriteFile(KissDataFrame(PassBeaconFrame(0)) + KissFrame(0x09, c.text) + KissDataFrame(PassBeaconFrame(1)),
                      "stamps.kss");
        for (const qsizetype pieceBytes : {qsizetype{61}, PieceRead::DefaultPieceBytes}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(pieceBytes));
            state = ProgramState();
            state.LastStamp.text = "earlier";
            ReadKissFile(path, state, sink, pieceBytes);
            EXPECT_EQ(Timestamps(TableKind::Beacon), QStringList({"earlier", c.expected}));
        }
    }
}

}  // namespace
}  // namespace skarvel::test
