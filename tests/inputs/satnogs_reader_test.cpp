/*
 * Writes export text to a file through the fixture, reads it with ReadSatnogsCsv and checks the
 * four log lines, the records in the beacon and OBC tables with their stamps and times, and what
 * the recording sink was told of channels, busy state, progress, counters and frames. Test lines
 * are a stamp, a bar and the frame in upper-case hex. Tests that read more than once reset state
 * and sink first, and each Read has the sink watch the fresh state.
 */
#include "inputs/satnogs_reader.h"

#include "support/capture_fixture.h"
#include "support/test_frames.h"

namespace skarvel::test {
namespace {

QString Stamp(int index)
{
    // Ten seconds apart: Stamp(3) is "2022-08-30 12:00:30", and an index above 5 would give 60
    // seconds or more.
    return QStringLiteral("2022-08-30 12:00:%1").arg(10 * index, 2, 10, QLatin1Char('0'));
}

// One export line without its line end.
QByteArray Line(int index, const QByteArray& frame)
{
    return Stamp(index).toLatin1() + '|' + frame.toHex().toUpper();
}

QByteArray BeaconLine(int index)
{
    return Line(index, PassBeaconFrame(index));
}

class SatnogsReaderTest : public CaptureFixture {
protected:
    // The sink watches the state before the read so that it records what the read changes.
    void Read(const QByteArray& text)
    {
        sink.Watch(state);
        ReadSatnogsCsv(WriteFile(text, "export.csv"), state, sink);
    }
};

TEST_F(SatnogsReaderTest, DecodesEveryFrameLineLastLineFirst)
{
    const QByteArray header = "timestamp|frame";
    const QByteArray b1 = BeaconLine(1), b2 = BeaconLine(2), b3 = BeaconLine(3);
    const struct {
        const char* name;
        QByteArray text;
        int lines;
        int kept;
        QStringList stamps;
    } cases[] = {
        {"header line and three frames",
         header + "\r\n" + b1 + "\r\n" + b2 + "\r\n" + b3 + "\r\n",
         4,
         4,
         {Stamp(3), Stamp(2), Stamp(1)}},
        {"no header: the first line is a frame too",
         b1 + "\r\n" + b2 + "\r\n" + b3 + "\r\n",
         3,
         3,
         {Stamp(3), Stamp(2), Stamp(1)}},
        {"no line end after the last line", b1 + "\r\n" + b2 + "\r\n" + b3, 2, 2, {Stamp(3), Stamp(2), Stamp(1)}},
        {"LF line ends", b1 + "\n" + b2 + "\n" + b3 + "\n", 3, 3, {Stamp(3), Stamp(2), Stamp(1)}},
        {"one line without a line end", b1, 0, 0, {Stamp(1)}},
        {"repeated neighbours", header + "\r\n" + b1 + "\r\n" + b1 + "\r\n" + b2 + "\r\n", 4, 3, {Stamp(2), Stamp(1)}},
        {"repeats apart",
         header + "\r\n" + b1 + "\r\n" + b2 + "\r\n" + b1 + "\r\n",
         4,
         4,
         {Stamp(1), Stamp(2), Stamp(1)}},
        {"first line repeated by the second", b1 + "\r\n" + b1 + "\r\n", 2, 2, {Stamp(1)}},
        {"lower-case hex", Stamp(1).toLatin1() + '|' + PassBeaconFrame(1).toHex() + "\r\n", 1, 1, {}},
        {"empty file", {}, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = ProgramState();
        sink = RecordingSink();
        Read(c.text);
        ASSERT_GE(sink.log.size(), 4);
        EXPECT_TRUE(sink.log[0].startsWith("file: "));
        // The counts follow the line ends: b1 CR LF b2 CR LF b3 reports 2 though three records are
        // made, one line without an end reports 0, and an empty file reports -1.
        EXPECT_EQ(sink.log[1], QStringLiteral("records from SatNOGS: %1").arg(c.lines));
        // Repeated neighbours lose one line here, yet a first line repeated by the second keeps
        // the count at 2 and still makes only one record.
        EXPECT_EQ(sink.log[2], QStringLiteral("after removing duplicates: %1").arg(c.kept));
        EXPECT_EQ(sink.log[3], QString());
        EXPECT_EQ(Timestamps(TableKind::Beacon), c.stamps);
        // Each read selects channel 1, turns busy on then off, and ends with progress hidden.
        EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
        EXPECT_EQ(sink.busyStates, std::vector<bool>({true, false}));
        EXPECT_FALSE(sink.progressVisibility.back());
    }
}

TEST_F(SatnogsReaderTest, FrameKindFollowsHeaderAndExactLength)
{
    // The first 200 bytes of a beacon frame make a beacon record; 199 bytes make none.
    const QByteArray beacon200 = PassBeaconFrame(1).left(200);
    const struct {
        const char* name;
        QByteArray frame;
        int beacons;
        int obcFrames;
    } cases[] = {
        {"OBC frame of 141 bytes", PassObcFrame(1), 0, 1},
        {"OBC frame one byte longer", PassObcFrame(1) + 'x', 0, 0},
        {"beacon frame of 200 bytes", beacon200, 1, 0},
        {"beacon frame of 199 bytes", beacon200.chopped(1), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = ProgramState();
        Read(Line(1, c.frame) + "\r\n");
        EXPECT_EQ(state.tables.BeaconCount, c.beacons);
        EXPECT_EQ(state.tables.ObcCount, c.obcFrames);
        // The frame is passed on as read whether or not its length made a record.
        EXPECT_EQ(sink.lastFrameRead, c.frame);
    }
}

TEST_F(SatnogsReaderTest, RecordsCarryTheLinesFirst19Characters)
{
    Read("2022-08-30 12:34:56|" + PassObcFrame(1).toHex().toUpper() + "\r\n" + "30.08.2022 12:35:00|"
         + PassObcFrame(2).toHex().toUpper() + "\r\n");
    // Read last line first; a stamp of another form keeps its text and has no known time.
    EXPECT_EQ(Timestamps(TableKind::Obc), QStringList({"30.08.2022 12:35:00", "2022-08-30 12:34:56"}));
    // 12:34:56 is 2096 seconds after 12:00:00 UTC on that day, 1661860800 seconds since the epoch,
    // so 1661862896000 milliseconds.
    EXPECT_EQ(Times(TableKind::Obc), std::vector<UtcMilliseconds>({UnknownTime, 1661862896000}));
}

// Groups of two digits are the rule; a group that is no hex pair, and a last lone digit, are
// read as the hex number they start with.
TEST_F(SatnogsReaderTest, GroupsThatAreNoHexPairReadAsTheirLeadingHexNumber)
{
    // Grouped as 0a, 1G, G1, fF and 7: 1G gives 01, G1 starts with no hex digit and gives 00, fF
    // gives ff and the lone 7 gives 07.
    Read("2022-08-30 12:34:56|0a1GG1fF7");
    EXPECT_EQ(sink.lastFrameRead.toHex(), "0a0100ff07");
}

TEST_F(SatnogsReaderTest, ShortLineStillSetsTheTimeStamp)
{
    // Sixteen characters, fewer than the 19 a stamp takes, and no bar or frame.
    Read(QByteArray("2022-08-30 12:34"));
    EXPECT_EQ(state.LastStamp.text, "2022-08-30 12:34");
    EXPECT_EQ(sink.lastFrameRead, QByteArray());
}

TEST_F(SatnogsReaderTest, CounterEndsAtTheLastLineIndexBeforeTheRecordIsShown)
{
    // A header and three frame lines make four lines, so the counter ends at 4.
    Read("header\r\n" + BeaconLine(1) + "\r\n" + BeaconLine(2) + "\r\n" + BeaconLine(3) + "\r\n");
    ASSERT_FALSE(sink.counterTexts.isEmpty());
    EXPECT_EQ(sink.counterTexts.back(), "4");
}

TEST_F(SatnogsReaderTest, NeverModifiesTheFile)
{
    // LF line ends only; the file must come back byte for byte and still give two records.
    const QByteArray text = BeaconLine(1) + "\n" + BeaconLine(2) + "\n";
    const QString path = WriteFile(text, "lf.csv");
    ReadSatnogsCsv(path, state, sink);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
    EXPECT_EQ(state.tables.BeaconCount, 2);
}

}  // namespace
}  // namespace skarvel::test
