// skarvel-cli with an archive on a PostgreSQL server: a pass reads the same from the server as
// from an archive file, four imports at once keep each frame once with every reception, and an
// address that holds a password is refused without showing it.
#include "cli_process.h"
#include "support/test_postgres.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace skarvel::test {
namespace {

class CliServerArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { SKARVEL_NEED_TEST_DATABASE(database); }

    QString Server() const { return database.Address(); }
    std::int64_t Count(const std::string& sql) const { return database.QueryNumber(sql); }

    TestDatabase database;
    // Each test gets its own temporary folder for archive files and exports, and the folder is
    // removed with the fixture.
    QTemporaryDir folder;
};

TEST_F(CliServerArchiveTest, APassReadsTheSameFromTheServerAsFromAnArchiveFile)
{
    const QString file = folder.filePath("mission.sqlite");
    const QStringList inputs = {Sample("pass.kss"), Sample("pass.csv")};
    // The same two inputs go into the server and into a fresh SQLite file, and the import's
    // standard output must match byte for byte.
    const CliRun intoServer = RunCli(QStringList{"--archive", Server()} + inputs);
    ASSERT_EQ(intoServer.exitCode, 0) << intoServer.err.toStdString();
    const CliRun intoFile = RunCli(QStringList{"--archive", file} + inputs);
    EXPECT_EQ(intoServer.out, intoFile.out);

    const QStringList outputs = {"--tables-csv", "tables", "--json", "records.jsonl"};
    for (const char* where : {"server", "file"})
        QDir().mkpath(folder.filePath(where));
    // The two exports run in different working folders, so their relative output names land in
    // separate subfolders.
    ASSERT_EQ(RunCli(QStringList{"--archive", Server()} + outputs, folder.filePath("server")).exitCode, 0);
    ASSERT_EQ(RunCli(QStringList{"--archive", file} + outputs, folder.filePath("file")).exitCode, 0);
    for (const char* name : {"tables_beacon.csv", "tables_obc.csv", "records.jsonl"}) {
        SCOPED_TRACE(name);
        const QByteArray expected = FileBytes(folder.filePath("file/") + name);
        // An empty expected file would let the equality below pass trivially, so it must hold
        // something.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(FileBytes(folder.filePath("server/") + name), expected);
    }
    // A time column of its own for Grafana.
    EXPECT_EQ(Count("SELECT count(*) FROM beacon WHERE rx_time = to_timestamp(rx_ms / 1000.0)"),
              Count("SELECT count(*) FROM beacon"));
}

TEST_F(CliServerArchiveTest, FourImportsAtOnceKeepEachFrameOnceAndEveryReception)
{
    const QString dir = folder.filePath("set");
    QProcess generator;
    // The capture generator writes a mission folder of files and prints how many distinct frames
    // and receptions it made. Those printed counts are the expected totals below.
    generator.start(QStringLiteral(SKARVEL_CAPTURE_GEN_PATH), {"--mission", dir, "--days", "3", "--frames", "3000"});
    ASSERT_TRUE(generator.waitForFinished(120000));
    const QString told = QString::fromUtf8(generator.readAllStandardOutput());
    // Capture 1 is the distinct beacon frames, 2 the distinct OBC frames and 3 the receptions. If
    // the generator's wording changes, the test stops here rather than at a wrong count later.
    const QRegularExpressionMatch counts =
        QRegularExpression("distinct frames: (\\d+) beacon, (\\d+) OBC; receptions: (\\d+)").match(told);
    ASSERT_TRUE(counts.hasMatch()) << told.toStdString();
    QStringList files;
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name))
        files << dir + '/' + name;
    // Each import takes the live capture and stations' exports: they overlap in every frame that
    // two stations heard, and all four in the capture's.
    const QStringList live = files.filter(".kss");
    // Three imports each take the live captures plus one station's files, and the fourth takes
    // every file, so all four write overlapping frames at the same time.
    const std::array<QStringList, 4> imports = {live + files.filter("station1"), live + files.filter("station2"),
                                                live + files.filter("station3"), files};
    // Every process is started before any is waited for, so the four imports run against the
    // server together.
    std::array<std::unique_ptr<QProcess>, 4> running;
    for (size_t i = 0; i < imports.size(); ++i) {
        running[i] = std::make_unique<QProcess>();
        running[i]->start(QStringLiteral(SKARVEL_CLI_PATH), QStringList{"--archive", Server()} + imports[i]);
    }
    for (const auto& import : running) {
        ASSERT_TRUE(import->waitForFinished(180000));
        EXPECT_EQ(import->exitCode(), 0) << import->readAllStandardError().toStdString();
    }
    // Overlapping imports must not double any frame: the two record tables hold exactly the
    // distinct count, while reception keeps one row per reception.
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"),
              counts.captured(1).toInt() + counts.captured(2).toInt());
    EXPECT_EQ(Count("SELECT count(*) FROM reception"), counts.captured(3).toInt());
    // Each record's time is its earliest reception's, and the reductions count every record.
    EXPECT_EQ(Count("SELECT count(*) FROM beacon b WHERE rx_time != (SELECT min(rx_time) FROM receptions WHERE "
                    "frame_id = b.id)"),
              0);
    // count(rx_ms) counts only rows whose rx_ms is not null, and the daily sums in beacon_day must
    // add up to that.
    EXPECT_EQ(Count("SELECT sum(records) FROM beacon_day"), Count("SELECT count(rx_ms) FROM beacon"));
}

TEST_F(CliServerArchiveTest, ACopyTakesAStationsFileToTheServerAndARangeBackEachFrameOnce)
{
    const QString station = folder.filePath("station.sqlite");
    ASSERT_EQ(RunCli({"--archive", station, Sample("pass.kss"), Sample("pass.csv")}).exitCode, 0);
    const CliRun copy = RunCli({"--archive", station, "--copy-to", Server()});
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    EXPECT_EQ(copy.out, "records added: 72\nreceptions added: 144\nframes already there: 72\n");
    // A second copy of the same file adds nothing and reports every frame as already there, so
    // repeating a copy is harmless.
    EXPECT_EQ(RunCli({"--archive", station, "--copy-to", Server()}).out,
              "records added: 0\nreceptions added: 0\nframes already there: 144\n");
    EXPECT_EQ(Count("SELECT count(*) FROM receptions"), 144);

    // The server's range onto a laptop: the same records as the station's file gives.
    const QString laptop = folder.filePath("laptop.sqlite");
    // The same range applies to the copy and to both exports, so the laptop's export must equal
    // the station's export of that range.
    const QStringList range = {"--from", "2022-08-30T12:05", "--to", "2022-08-30T12:10"};
    ASSERT_EQ(RunCli(QStringList{"--archive", Server(), "--copy-to", laptop} + range).exitCode, 0);
    for (const QString& archive : {station, laptop}) {
        const QString base = archive + "_range";
        ASSERT_EQ(RunCli(QStringList{"--archive", archive, "--tables-csv", base} + range).exitCode, 0);
    }
    const QByteArray expected = FileBytes(station + "_range_beacon.csv");
    // More than ten lines rules out both exports being empty or holding only a header.
    EXPECT_GT(expected.count('\n'), 10);
    EXPECT_EQ(FileBytes(laptop + "_range_beacon.csv"), expected);
    // The copied range holds 15 records of each kind. The run is repeated on failure only to print
    // its output.
    EXPECT_TRUE(RunCli({"--archive", laptop}).out.startsWith("beacon records: 15\nOBC records: 15\n"))
        << RunCli({"--archive", laptop}).out.toStdString();

    // Each refused combination must exit non-zero and name its rule in standard error.
    const struct {
        QStringList arguments;
        const char* errorPart;
    } refused[] = {{{"--copy-to", laptop, Sample("pass.kss")}, "--copy-to copies the records of an --archive"},
                   {{"--archive", laptop, "--copy-to", laptop}, "cannot be copied into itself"},
                   {{"--archive", laptop, "--copy-to", Server(), "--json", "-"}, "--copy-to takes no inputs, outputs"}};
    for (const auto& c : refused) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(c.errorPart)) << run.err.toStdString();
    }
}

TEST_F(CliServerArchiveTest, AnAddressWithAPasswordIsRefusedWithoutShowingIt)
{
    // The replacement only takes effect when the fixture's address starts with that user name.
    QString address = Server();
    address.replace("postgresql://skarvel@", "postgresql://skarvel:hunter2@");
    const CliRun run = RunCli({"--archive", address, Sample("pass.kss")});
    // Exit 1 here, unlike the usage errors that exit 2. The message points to ~/.pgpass, and the
    // password may appear in neither stream.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("~/.pgpass")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("hunter2")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("hunter2"));
}

}  // namespace
}  // namespace skarvel::test
