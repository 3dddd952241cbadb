#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"
#include "support/capture_fixture.h"
#include "support/test_frames.h"

#include "capture_encoding.h"
#include "pass_model.h"

#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <utility>

namespace skarvel::test {
namespace {

// A record's values, bit for bit.
QByteArray ValueBytes(const TelemetryRecord& record)
{
    const std::array<double, ChannelCount> values = record.Values.All();
    return QByteArray(reinterpret_cast<const char*>(values.data()), static_cast<qsizetype>(sizeof values));
}

constexpr qsizetype PieceBytes = 4096;

// Acts once from inside the read: at the first record appended (the reader is then in the middle
// of its read), or at a log line that begins with the given text.
class MidReadSink : public RecordingSink {
public:
    std::function<void()> atFirstRecord;
    QString logLineToActAt;
    std::function<void()> atLogLine;

    void RecordsComplete(TableKind table, int first, int last) override
    {
        RecordingSink::RecordsComplete(table, first, last);
        if (atFirstRecord)
            std::exchange(atFirstRecord, {})();
    }
    void LogLine(const QString& line) override
    {
        RecordingSink::LogLine(line);
        if (atLogLine && line.startsWith(logLineToActAt))
            std::exchange(atLogLine, {})();
    }
};

// The records of both tables: their stamps and their values, bit for bit.
std::pair<QStringList, QByteArray> Records(const ProgramState& state)
{
    std::pair<QStringList, QByteArray> records;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (int n = 1; n <= state.tables.Count(table); ++n) {
            const TelemetryRecord& record = state.tables.Record(table, n);
            records.first << record.RxTimestamp();
            records.second.append(ValueBytes(record));
        }
    }
    return records;
}

void Rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

timespec ModificationTime(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mtim;
}

void SetModificationTime(const QString& path, timespec time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class ReadChangingFileTest : public CaptureFixture {
protected:
    const std::vector<capturegen::PassFrame> pass =
        capturegen::SimulatePass({300, 300, QDateTime(QDate(2022, 8, 30), QTime(12, 0), QTimeZone::utc()), 1000});

    // The records a read of bytes as a file of its own gives.
    std::pair<QStringList, QByteArray> RecordsOf(const QByteArray& bytes, const QString& name)
    {
        ProgramState fresh;
        RecordingSink quiet;
        const QString path = WriteFile(bytes, name);
        if (name.endsWith(".kss"))
            ReadKissFile(path, fresh, quiet, PieceBytes);
        else
            ReadSatnogsCsv(path, fresh, quiet, PieceBytes);
        return Records(fresh);
    }
};

// A capture that changes in the middle of its read: the read ends with the frames whole in the
// pieces read before the change was seen (the first; all it held, for a capture that only grew),
// tells the change, and the program goes on.
TEST_F(ReadChangingFileTest, KissCaptureChangedMidReadKeepsTheFramesReadWholeBefore)
{
    const QByteArray capture = capturegen::KissCapture(pass, capturegen::StampKinds::TextOnly);
    ASSERT_GT(capture.size(), 20 * PieceBytes);
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
        qsizetype bytesWhole;  // the first bytes of the capture whose frames the read keeps
    } cases[] = {
        {"truncated to nothing", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }, PieceBytes},
        {"truncated to half", [&](const QString& path) { ASSERT_TRUE(QFile::resize(path, capture.size() / 2)); },
         PieceBytes},
        {"its last 4 KiB cut off",
         [&](const QString& path) { ASSERT_TRUE(QFile::resize(path, capture.size() - 4096)); }, PieceBytes},
        {"grown by a frame",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(capturegen::KissDataFrame(PassBeaconFrame(9)));
         },
         capture.size()},
        {"rewritten at its size a second later",
         [&](const QString& path) {
             const timespec modified = ModificationTime(path);
             Rewrite(path, QByteArray(capture.size(), '\xC0'));
             SetModificationTime(path, {modified.tv_sec + 1, modified.tv_nsec});
         },
         PieceBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto wholeFrames = RecordsOf(capture.left(c.bytesWhole), "whole frames.kss");
        ASSERT_FALSE(wholeFrames.first.isEmpty());
        const QString path = WriteFile(capture, "pass.kss");
        state = ProgramState();
        MidReadSink midRead;
        midRead.Watch(state);
        midRead.atFirstRecord = [&] { c.change(path); };
        EXPECT_EQ(ReadKissFile(path, state, midRead, PieceBytes), ReadOutcome::Reported);
        EXPECT_EQ(midRead.log.back(), path + " changed while it was being read");
        EXPECT_EQ(Records(state), wholeFrames);
        EXPECT_EQ(midRead.selectedChannels, std::vector<int>{1});
    }
}

// The SatNOGS reader walks from the end: a change in the middle ends the walk with the lines read
// whole from the end back.
TEST_F(ReadChangingFileTest, SatnogsExportTruncatedMidReadKeepsTheLinesReadWholeFromTheEnd)
{
    const QByteArray text = capturegen::SatnogsExport(pass);
    const QString path = WriteFile(text, "pass.csv");
    MidReadSink midRead;
    midRead.Watch(state);
    midRead.atFirstRecord = [&] { ASSERT_TRUE(QFile::resize(path, text.size() / 2)); };
    EXPECT_EQ(ReadSatnogsCsv(path, state, midRead, PieceBytes), ReadOutcome::Reported);
    EXPECT_EQ(midRead.log.back(), path + " changed while it was being read");

    // The lines after the first line end of the last piece read.
    const qsizetype lastPiece = text.size() - PieceBytes;
    const auto wholeLines = RecordsOf(text.sliced(text.indexOf('\n', lastPiece) + 1), "last lines.csv");
    ASSERT_FALSE(wholeLines.first.isEmpty());
    EXPECT_EQ(Records(state), wholeLines);
}

// Between the pass that counts the lines and the one that decodes them the export is rewritten in
// place. No count of the first pass is trusted: a rewrite that can be seen ends the read, and one
// that cannot (the same size and modification time) is decoded as the file now stands.
TEST_F(ReadChangingFileTest, SatnogsExportRewrittenBetweenItsTwoPassesIsReadAsItNowStands)
{
    const QByteArray text = capturegen::SatnogsExport(pass);
    QByteArray fewerLineEnds = text;
    for (qsizetype at = fewerLineEnds.indexOf("\r\n"); at >= 0; at = fewerLineEnds.indexOf("\r\n", at + 4))
        fewerLineEnds.replace(at, 2, "  ");
    const struct {
        const char* name;
        QByteArray rewritten;
        bool seen;
    } cases[] = {
        {"shorter", text.left(text.size() / 3), true},
        {"with fewer line ends", fewerLineEnds, false},
        {"with no line ends at all", QByteArray(text).replace("\r\n", "  "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(text, "pass.csv");
        state = ProgramState();
        MidReadSink midRead;
        midRead.Watch(state);
        midRead.logLineToActAt = "records from SatNOGS: ";
        midRead.atLogLine = [&] {
            const timespec modified = ModificationTime(path);
            Rewrite(path, c.rewritten);
            if (c.rewritten.size() == text.size())
                SetModificationTime(path, modified);
        };
        const ReadOutcome outcome = ReadSatnogsCsv(path, state, midRead, PieceBytes);
        EXPECT_EQ(midRead.log.contains(path + " changed while it was being read"), c.seen);
        if (c.seen) {
            EXPECT_EQ(outcome, ReadOutcome::Reported);
            EXPECT_EQ(state.tables.BeaconCount + state.tables.ObcCount, 0);
        } else {
            EXPECT_EQ(Records(state), RecordsOf(c.rewritten, "as it stands.csv"));
        }
        EXPECT_EQ(midRead.selectedChannels, std::vector<int>{1});
    }
}

}  // namespace
}  // namespace skarvel::test
