#include "inputs/input_file.h"

#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"
#include "support/capture_fixture.h"

#include "pass_model.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <sys/stat.h>

namespace skarvel::test {
namespace {

TEST(ReadInputFile, GivesTheWholeFileOrNamesItAndTheReason)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString plain = write("plain.kss", "0123456789");
    const QString fifo = folder.filePath("fifo.kss");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.kss"));

    const struct {
        const char* name;
        QString path;
        qint64 limit;
        QString problem;
    } cases[] = {
        {"at the limit", plain, 10, {}},
        {"missing", folder.filePath("gone.kss"), InputFileLimit,
         "cannot read " + folder.filePath("gone.kss") + ": No such file or directory"},
        {"folder", folder.filePath("folder.kss"), InputFileLimit,
         "cannot read " + folder.filePath("folder.kss") + ": it is a folder"},
        // Root opens any file it is denied; a path through a regular file fails for root too.
        {"no way in", plain + "/pass.kss", InputFileLimit, "cannot read " + plain + "/pass.kss: Not a directory"},
        // Opening a named pipe would wait for a writer for ever.
        {"named pipe", fifo, InputFileLimit, "cannot read " + fifo + ": it is not a regular file"},
        // Opens, then fails at the first read.
        {"read error", "/proc/self/mem", InputFileLimit, "cannot read /proc/self/mem: Input/output error"},
        {"larger than the limit", plain, 9, plain + " is larger than 9 bytes and was not read"},
        // Its size is only known once it has been read.
        {"size told by no one", "/proc/self/status", 10, "/proc/self/status is larger than 10 bytes and was not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InputFile file = ReadInputFile(c.path, c.limit);
        EXPECT_EQ(file.problem, c.problem);
        // Without reading, the files under /proc look fine.
        EXPECT_EQ(InputFileProblem(c.path, c.limit), c.path.startsWith("/proc/") ? QString() : c.problem);
        EXPECT_EQ(file.bytes, c.problem.isEmpty() ? QByteArray("0123456789") : QByteArray());
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("gone.kss")));
}

class CaptureReadersTest : public CaptureFixture {};

// A file the readers cannot take counts as empty (the same counts, the same end of the read),
// and the log names it and says why; the file itself is left as it was.
TEST_F(CaptureReadersTest, FileNotReadCountsAsEmptyWithOneLogLineWhy)
{
    const QString plain = WriteFile("plain", "plain");
    // Sparse: takes no room on disk, and is never read.
    const QString huge = WriteFile({}, "huge.kss");
    ASSERT_TRUE(QFile::resize(huge, InputFileLimit + 1));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.kss"));

    const struct {
        const char* name;
        QString path;
        QString problem;
    } files[] = {
        {"folder", folder.filePath("folder.kss"), "cannot read " + folder.filePath("folder.kss") + ": it is a folder"},
        {"no way in", plain + "/pass.kss", "cannot read " + plain + "/pass.kss: Not a directory"},
        {"too large", huge, huge + " is larger than 256 MiB and was not read"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        sink = RecordingSink();
        sink.Watch(state);
        ReadKissFile(f.path, state, sink);
        EXPECT_EQ(sink.log, QStringList({f.problem, "kiss frames: -1"}));
        EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});

        sink = RecordingSink();
        sink.Watch(state);
        ReadSatnogsCsv(f.path, state, sink);
        EXPECT_EQ(sink.log,
                  QStringList(
                      {"file: " + f.path, f.problem, "records from SatNOGS: -1", "after removing duplicates: -1", ""}));
        EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
    }
    EXPECT_EQ(QFileInfo(huge).size(), InputFileLimit + 1);
    EXPECT_EQ(state.tables.BeaconCount + state.tables.ObcCount, 0);
}

}  // namespace
}  // namespace skarvel::test

namespace skarvel::test {
namespace {

// A file of many pieces reads the same from a capture and from its export.
TEST_F(CaptureReadersTest, LargeCaptureAndItsExportReadTheSame)
{
    const auto pass =
        capturegen::SimulatePass({5000, 5000, QDateTime(QDate(2022, 8, 30), QTime(12, 0), QTimeZone::utc()), 1000});
    const QByteArray capture = capturegen::KissCapture(pass, capturegen::StampKinds::TextOnly);
    const QString kss = WriteFile(capture, "large.kss");
    const QString csv = WriteFile(capturegen::SatnogsExport(pass), "large.csv");
    ASSERT_GT(capture.size(), 2 * 1024 * 1024);

    ProgramState fromExport;
    ReadKissFile(kss, state, sink);
    ReadSatnogsCsv(csv, fromExport, sink);
    ASSERT_EQ(state.tables.BeaconCount, 5000);
    ASSERT_EQ(state.tables.ObcCount, 5000);
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        ASSERT_EQ(fromExport.tables.Count(table), 5000);
        for (int n = 1; n <= 5000; ++n) {
            ASSERT_TRUE(state.tables.Record(table, n).Values == fromExport.tables.Record(table, n).Values) << n;
            // The export's time column has whole seconds.
            ASSERT_EQ(state.tables.Record(table, n).RxTime / 1000, fromExport.tables.Record(table, n).RxTime / 1000)
                << n;
        }
    }
}

}  // namespace
}  // namespace skarvel::test
