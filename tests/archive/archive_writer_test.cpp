/*
 * Tests the writer that takes decoded frames and adds them to an archive in batches, for an import
 * or for live reception. Tell builds a frame with a fixed time and stamp, decodes it and hands it
 * to FrameDecoded; Start must return an empty string before frames go in, and Finish ends the run.
 * The fixture gives the writer an opener it can call again after a failure and a recorder that
 * gathers report lines under a mutex, since reports arrive while the test thread reads them. Live
 * cases poll the database with Eventually because frames go in without waiting for Finish. The
 * last test runs a PostgreSQL server of its own to kill and restart it.
 */
#include "archive_fixture.h"
#include "sql_probe.h"

#include "archive/archive_writer.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <mutex>
#include <thread>

namespace skarvel::test {
namespace {

using namespace std::chrono_literals;

class ArchiveWriterTest : public ArchiveFixture {
protected:
    // Each call opens the file anew, so the writer can retry after a failed or lost archive.
    ArchiveOpener Opener(const QString& path)
    {
        return [path](QString& problem) { return OpenSqliteArchive(path, ArchiveAccess::Write, problem); };
    }
    ArchiveWriter::Report Recorder()
    {
        return [this](const QString& line) {
            const std::lock_guard lock(mutex_);
            reports_ << line;
        };
    }
    QStringList Reports()
    {
        const std::lock_guard lock(mutex_);
        return reports_;
    }
    // Polls the file until the query gives the number; false after a generous while.
    static bool Eventually(const QString& path, const std::string& sql, std::int64_t number)
    {
        for (int i = 0; i < 2000; ++i) {
            if (QueryNumber(path, sql) == number)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::mutex mutex_;
    QStringList reports_;
};

// Every frame gets the same time and stamp; only bytes, source and the live flag differ.
void Tell(ArchiveWriter& writer, const QByteArray& ax25, bool live, const QString& source = {})
{
    Frame frame;
    frame.ax25 = ax25;
    frame.time = 1661860800000;
    frame.stamp = u"2022-08-30 12:00:00";
    frame.source = source;
    frame.live = live;
    // Decoding here hands the writer what the decoder would: the frame, its record and the Stored
    // outcome.
    const DecodedRecord record = DecodeFrame(frame);
    writer.FrameDecoded({frame, record, StoreOutcome::Stored});
}

TEST_F(ArchiveWriterTest, AnImportAddsEveryTelemetryFrameInBatchesAndCountsTheRest)
{
    ArchiveWriter::Settings settings;
    // Three frames per batch, so ten telemetry frames need several batches before Finish.
    settings.batchFrames = 3;
    ArchiveWriter writer(Opener(ArchivePath()), settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    for (int i = 0; i < 5; ++i) {
        Tell(writer, PassBeaconFrame(i), false, "/data/station1.csv");
        Tell(writer, PassObcFrame(i), false, "/data/station1.csv");
    }
    // Bytes that decode to no telemetry are counted by NoTelemetry, not added.
    Tell(writer, QByteArray("not the satellite"), false, "/data/station1.csv");
    // The same onboard-computer frame from another file is a new reception of a known record: 11
    // receptions, 1 alreadyThere.
    Tell(writer, PassObcFrame(0), false, "/other/station2.csv");
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.Counts().records, 10);
    EXPECT_EQ(writer.Counts().receptions, 11);
    EXPECT_EQ(writer.Counts().alreadyThere, 1);
    EXPECT_EQ(writer.NoTelemetry(), 1);
    // The source is stored without its folders, as the file name alone.
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT count(*) FROM receptions WHERE source = 'station2.csv'"), 1);
    EXPECT_TRUE(Reports().isEmpty());
}

TEST_F(ArchiveWriterTest, LiveTakesOnlyLiveFramesAsTheStationsAndAddsThemWithoutWaitingForTheEnd)
{
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.station = "QX1ABC";
    ArchiveWriter writer(Opener(ArchivePath()), settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    // Not live, so a live writer ignores it; only the live frame below reaches the archive.
    Tell(writer, PassBeaconFrame(0), false, "/data/opened.kss");
    Tell(writer, PassBeaconFrame(1), true);
    // The live frame lands before Finish, marked with source 'live' and the station from the
    // settings.
    EXPECT_TRUE(
        Eventually(ArchivePath(), "SELECT count(*) FROM receptions WHERE source = 'live' AND station = 'QX1ABC'", 1));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), 1);
}

TEST_F(ArchiveWriterTest, AFailingLiveArchiveIsToldOnceAndTakesTheWaitingFramesWhenItCanAgain)
{
    // The folder does not exist yet, so every open fails until it is made.
    const QString folder = folder_.filePath("not-yet");
    const QString path = folder + "/mission.sqlite";
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.retryInterval = 20ms;
    ArchiveWriter writer(Opener(path), settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    for (int i = 0; i < 3; ++i)
        Tell(writer, PassObcFrame(i), true);
    std::this_thread::sleep_for(100ms);
    // Made after several 20 ms retries have failed; the three waiting frames must then all go in.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(Eventually(path, "SELECT count(*) FROM obc", 3));
    EXPECT_TRUE(writer.Finish());
    const QStringList reports = Reports();
    // Repeated failures are reported once, then one report when writing works again.
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains("tried again")) << reports[0].toStdString();
    EXPECT_EQ(reports[1], "archive written again");
}

TEST_F(ArchiveWriterTest, LiveFramesBeyondTheWaitingRoomOfAFailingArchiveAreEachToldLeftToTheCapture)
{
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.batchFrames = 2;
    // At most three frames wait, with waits and retries of a millisecond, on a path whose folder
    // is never made.
    settings.mostWaiting = 3;
    settings.longestWait = 1ms;
    settings.retryInterval = 1ms;
    ArchiveWriter writer(Opener(folder_.filePath("never/mission.sqlite")), settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    for (int i = 0; i < 7; ++i)
        Tell(writer, PassObcFrame(i), true);
    EXPECT_TRUE(writer.Finish());
    const QStringList reports = Reports();
    ASSERT_FALSE(reports.isEmpty());
    // Every one of the seven frames ends up reported as left to the daily capture files.
    EXPECT_EQ(reports.back(), "7 live frames are not in the archive; the daily capture files hold them");
}

TEST_F(ArchiveWriterTest, AnArchiveRemovedDuringLiveReceptionIsMadeAgainForTheFramesAfter)
{
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.retryInterval = 20ms;
    ArchiveWriter writer(Opener(ArchivePath()), settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    Tell(writer, PassObcFrame(0), true);
    ASSERT_TRUE(Eventually(ArchivePath(), "SELECT count(*) FROM obc", 1));
    // Removes the archive with its WAL and shared-memory files, as deleting the whole database
    // would.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(ArchivePath() + suffix);
    Tell(writer, PassObcFrame(1), true);
    // The archive is made again holding only the frame told after the removal.
    EXPECT_TRUE(Eventually(ArchivePath(), "SELECT count(*) FROM obc", 1));
    EXPECT_TRUE(writer.Finish());
    EXPECT_TRUE(Reports().join('\n').contains("the file was removed")) << Reports().join('\n').toStdString();
}

// With a spool, live frames wait on disk while the archive fails: through the program's end, so
// that the next run adds them first; beyond the spool's bound the daily capture keeps them.
TEST_F(ArchiveWriterTest, LiveFramesWaitOnDiskWhileTheArchiveFailsAndGoInAfterARestart)
{
    const QString folder = folder_.filePath("not-yet");
    const QString path = folder + "/mission.sqlite";
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.station = "QX1ABC";
    settings.retryInterval = 20ms;
    settings.longestWait = 1ms;
    settings.spoolPath = folder_.filePath(ArchiveSpoolName.toString());
    // The spool holds five frames; of seven told, two spill over to the daily capture.
    settings.spoolLimit = 5;
    {
        ArchiveWriter writer(Opener(path), settings, Recorder());
        ASSERT_EQ(writer.Start(), QString());
        for (int i = 0; i < 7; ++i)
            Tell(writer, PassObcFrame(i), true);
        EXPECT_TRUE(writer.Finish());
    }
    QStringList reports = Reports();
    ASSERT_GE(reports.size(), 3) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().endsWith("live frames wait in " + settings.spoolPath)) << reports.front().toStdString();
    EXPECT_TRUE(reports.contains("5 live frames wait in " + settings.spoolPath
                                 + "; they go into the archive when the program runs again"))
        << reports.join('\n').toStdString();
    EXPECT_EQ(reports.back(), "2 live frames are not in the archive; the daily capture files hold them")
        << reports.join(u'\n').toStdString();

    // The next run, with the archive's folder there: the frames on disk go in first, the
    // station's own with them.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        const std::lock_guard lock(mutex_);
        reports_.clear();
    }
    // A new writer with the same settings finds the spooled frames and adds them first, with their
    // station and stamp.
    ArchiveWriter next(Opener(path), settings, Recorder());
    ASSERT_EQ(next.Start(), QString());
    EXPECT_TRUE(Eventually(path, "SELECT count(*) FROM receptions WHERE source = 'live' AND station = 'QX1ABC'", 5));
    EXPECT_TRUE(next.Finish());
    EXPECT_EQ(QueryNumber(path, "SELECT count(*) FROM receptions WHERE rx_stamp = '2022-08-30 12:00:00.000'"), 5);
    EXPECT_EQ(Reports().join('\n').toStdString(),
              ("5 live frames of an earlier run wait in " + settings.spoolPath + " for the archive").toStdString());
    // Once emptied, the spool file keeps only its header bytes.
    EXPECT_EQ(FileBytes(settings.spoolPath),
              QByteArray(ArchiveSpoolKind.header.data(), ArchiveSpoolKind.header.size()));
}

// A PostgreSQL server of the test's own, to be killed and started again.
class PrivateServer {
public:
    // The script starts a server in the temporary folder; the destructor stops it again.
    PrivateServer() { started_ = Run("start"); }
    ~PrivateServer() { Run("stop"); }
    bool Started() const { return started_; }
    // The script writes the server's address to server/url in its folder.
    QString Address() const { return QString::fromUtf8(FileBytes(folder_.filePath("server/url"))).trimmed(); }
    bool Run(const QString& action)
    {
        QProcess script;
        script.start(QStringLiteral(SKARVEL_POSTGRES_SERVER_SCRIPT), {action, folder_.filePath("server")});
        // Success only when the script ends within 60 seconds, exits normally and returns 0.
        return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

private:
    QTemporaryDir folder_;
    bool started_ = false;
};

TEST_F(ArchiveWriterTest, LiveFramesWaitWhileTheServerIsDownAndEveryOneGoesInWhenItIsBack)
{
    // A server of its own runs only under the test command, as the shared one does.
    if (TestServerAddress().isEmpty())
        GTEST_SKIP() << "no test PostgreSQL server";
    PrivateServer server;
    ASSERT_TRUE(server.Started());
    const TestDatabase database(server.Address());
    ASSERT_FALSE(database.Address().isEmpty()) << database.Why().toStdString();
    // Polls the beacon count up to 3000 times, 10 ms apart, about thirty seconds.
    const auto eventually = [&database](std::int64_t records) {
        for (int i = 0; i < 3000 && database.QueryNumber("SELECT count(*) FROM beacon") != records; ++i)
            std::this_thread::sleep_for(10ms);
        return database.QueryNumber("SELECT count(*) FROM beacon") == records;
    };
    ArchiveWriter::Settings settings;
    settings.live = true;
    // Frames spool on disk while the server is down, so none are lost waiting.
    settings.longestWait = 10ms;
    settings.retryInterval = 50ms;
    settings.spoolPath = folder_.filePath(ArchiveSpoolName.toString());
    const QString address = database.Address();
    ArchiveWriter writer([address](QString& problem) { return OpenArchive(address, ArchiveAccess::Write, problem); },
                         settings, Recorder());
    ASSERT_EQ(writer.Start(), QString());
    for (int i = 0; i < 10; ++i)
        Tell(writer, PassBeaconFrame(i), true);
    ASSERT_TRUE(eventually(10));

    // Kills the server and tells ten more frames, which cannot be written until it returns.
    ASSERT_TRUE(server.Run("kill"));
    for (int i = 10; i < 20; ++i)
        Tell(writer, PassBeaconFrame(i), true);
    // Restarts only after the writer has reported the failure, so the outage is seen and retried.
    for (int i = 0; i < 3000 && !Reports().join('\n').contains("tried again"); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(server.Run("restart"));
    EXPECT_TRUE(eventually(20));
    EXPECT_TRUE(writer.Finish());
    const QStringList reports = Reports();
    // One report for the outage naming the spool, one when writing works again.
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].endsWith("tried again, live frames wait in " + settings.spoolPath))
        << reports[0].toStdString();
    EXPECT_EQ(reports[1], "archive written again");
}

}  // namespace
}  // namespace skarvel::test
