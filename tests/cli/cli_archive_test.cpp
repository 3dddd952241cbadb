// skarvel-cli with the mission archive: a pass reads the same from the archive as from its file,
// a multi-station set is kept once with every reception, imports at once and one killed, the
// bounds of a range, and what the options refuse.
#include "archive/sql_probe.h"
#include "cli_process.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace skarvel::test {
namespace {

using namespace std::chrono_literals;

// Each test gets its own temporary folder for the archive file, the generated mission sets and the
// exports, so no archive carries over from one test to the next.
class CliArchiveTest : public ::testing::Test {
protected:
    QString Archive() const { return folder.filePath("mission.sqlite"); }

    // A mission set made by the capture generator: its files, and the distinct frames and
    // receptions it says it wrote.
    struct MissionSet {
        QStringList files;
        int frames = 0;
        int receptions = 0;
    };
    // Runs the capture generator into a subfolder and reads its counts back from the generator's
    // standard output. Beacon and OBC distinct frames are added together: "distinct frames: 300
    // beacon, 300 OBC; receptions: 900" gives frames 600 and receptions 900. The files are listed
    // sorted by name, so each import gets them in the same order.
    MissionSet MakeMission(const QString& name, int frames, int days = 3)
    {
        const QString dir = folder.filePath(name);
        QProcess generator;
        generator.start(QStringLiteral(SKARVEL_CAPTURE_GEN_PATH),
                        {"--mission", dir, "--days", QString::number(days), "--frames", QString::number(frames)});
        // Two minutes at most, so a hanging generator fails the test instead of stalling it.
        EXPECT_TRUE(generator.waitForFinished(120000));
        const QString told = QString::fromUtf8(generator.readAllStandardOutput());
        MissionSet set;
        const QRegularExpressionMatch counts =
            QRegularExpression("distinct frames: (\\d+) beacon, (\\d+) OBC; receptions: (\\d+)").match(told);
        // Without a match, captured() gives empty strings, both counts become 0, and the later
        // comparisons against the tool fail as well.
        EXPECT_TRUE(counts.hasMatch()) << told.toStdString();
        set.frames = counts.captured(1).toInt() + counts.captured(2).toInt();
        set.receptions = counts.captured(3).toInt();
        for (const QString& file : QDir(dir).entryList(QDir::Files, QDir::Name))
            set.files << dir + '/' + file;
        return set;
    }

    // Reads the archive through sqlite3 directly rather than through the tool; a failed open,
    // prepare or step gives -1.
    std::int64_t Count(const std::string& sql) const { return QueryNumber(Archive(), sql); }

    QTemporaryDir folder;
};

TEST_F(CliArchiveTest, APassReadsTheSameFromTheArchiveAsFromItsFile)
{
    const QString pass = Sample("pass.kss");
    const CliRun import = RunCli({"--archive", Archive(), pass});
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
    // The sample pass holds 72 records, each heard once, so receptions equal records and none were
    // there before.
    EXPECT_TRUE(import.out.startsWith("records added: 72\nreceptions added: 72\nframes already there: 0\n"))
        << import.out.toStdString();

    const QStringList outputs = {"--tables-csv", "tables",     "--json", "records.jsonl",
                                 "--csv",        "beacon.csv", "--mag",  "mag"};
    const QString fromFile = folder.filePath("file");
    const QString fromArchive = folder.filePath("archive");
    QDir().mkpath(fromFile);
    QDir().mkpath(fromArchive);
    // Both runs use the same output names in separate folders, so each pair of files can be
    // compared byte for byte. The fixed en_US locale keeps number formatting the same in both.
    ASSERT_EQ(RunCli(QStringList{"--locale", "en_US"} + outputs + QStringList{pass}, fromFile).exitCode, 0);
    const CliRun exported = RunCli(QStringList{"--locale", "en_US", "--archive", Archive()} + outputs, fromArchive);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // --mag with prefix "mag" writes one file per magnetometer, which gives the last two names.
    for (const char* name :
         {"tables_beacon.csv", "tables_obc.csv", "records.jsonl", "beacon.csv", "mag_mmc_mag.csv", "mag_mpu_mag.csv"}) {
        SCOPED_TRACE(name);
        const QByteArray expected = FileBytes(fromFile + '/' + name);
        // Two empty files would compare equal, so the file export must have written something.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(FileBytes(fromArchive + '/' + name), expected);
    }
}

TEST_F(CliArchiveTest, AMultiStationSetIsKeptOnceWithEveryReceptionAndASecondImportAddsNothing)
{
    const MissionSet set = MakeMission("set", 600);
    const CliRun first = RunCli(QStringList{"--archive", Archive()} + set.files);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // Frames already there counts each reception beyond a frame's first. For example, 600 frames
    // heard 1500 times give 900.
    EXPECT_TRUE(
        first.out.startsWith(QStringLiteral("records added: %1\nreceptions added: %2\nframes already there: %3\n")
                                 .arg(set.frames)
                                 .arg(set.receptions)
                                 .arg(set.receptions - set.frames)
                                 .toUtf8()))
        << first.out.toStdString();
    // Each record's time is its earliest reception's.
    EXPECT_EQ(Count("SELECT count(*) FROM beacon b WHERE rx_time != (SELECT min(rx_time) FROM receptions WHERE "
                    "frame_id = b.id)"),
              0);
    // At least one frame was heard by more than one station, so the set does exercise the merging
    // of receptions.
    EXPECT_GT(Count("SELECT count(*) FROM (SELECT frame_id FROM reception GROUP BY frame_id HAVING count(*) > 1)"), 0);

    // A second import of the same files matches every frame and reception already stored, so the
    // reception total stays at the set's.
    const CliRun again = RunCli(QStringList{"--archive", Archive()} + set.files);
    EXPECT_TRUE(again.out.startsWith("records added: 0\nreceptions added: 0\n")) << again.out.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM reception"), set.receptions);
}

TEST_F(CliArchiveTest, TwoImportsAtOnceKeepEachFrameOnceAndEveryReception)
{
    const MissionSet set = MakeMission("set", 3000);
    // Each import takes the live capture and one station's export: they overlap in every frame
    // that two of them heard.
    const QStringList live = set.files.filter(".kss");
    // The first import takes the live capture and station1. The second takes the live capture,
    // station2 and station3.
    const QStringList first = live + set.files.filter("station1");
    const QStringList second = live + set.files.filter("station2") + set.files.filter("station3");
    QProcess a;
    QProcess b;
    // Both processes start before either is waited on, so their writes to the same archive overlap
    // in time.
    a.start(QStringLiteral(SKARVEL_CLI_PATH), QStringList{"--archive", Archive()} + first);
    b.start(QStringLiteral(SKARVEL_CLI_PATH), QStringList{"--archive", Archive()} + second);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), set.frames);
    EXPECT_EQ(Count("SELECT count(*) FROM reception"), set.receptions);
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), set.frames);
}

TEST_F(CliArchiveTest, AnImportKilledMidwayLeavesAReadableArchiveOfWholeRecords)
{
    // 20000 frames over 10 days make an import long enough to be caught midway.
    const MissionSet set = MakeMission("set", 20000, 10);
    QProcess import;
    import.start(QStringLiteral(SKARVEL_CLI_PATH), QStringList{"--archive", Archive()} + set.files);
    ASSERT_TRUE(import.waitForStarted());
    // Killed once its first batches are in, or after it ended: either way what is there is whole.
    for (int i = 0; i < 2000 && import.state() == QProcess::Running
         && Count("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)") < 4096;
         ++i)
        std::this_thread::sleep_for(5ms);
    ::kill(static_cast<pid_t>(import.processId()), SIGKILL);
    import.waitForFinished(60000);

    // Running the tool on the archive alone shows that the archive still opens after the kill.
    const CliRun summary = RunCli({"--archive", Archive()});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    // integrity_check yields a single row 'ok' for a sound file, so any other row is counted here.
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
    EXPECT_GT(Count("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), 0);
    // Every record has its reception, and every reception its record.
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT id FROM beacon UNION ALL SELECT id FROM obc) WHERE id NOT IN "
                    "(SELECT frame_id FROM reception)"),
              0);
    EXPECT_EQ(Count("SELECT count(*) FROM reception WHERE frame_id NOT IN (SELECT id FROM beacon UNION ALL SELECT id "
                    "FROM obc)"),
              0);
    // The rest goes in when the import runs again.
    ASSERT_EQ(RunCli(QStringList{"--archive", Archive()} + set.files).exitCode, 0);
    // The rerun adds only what the killed import had not stored, so the total reaches the set's
    // count.
    EXPECT_EQ(Count("SELECT count(*) FROM reception"), set.receptions);
}

TEST_F(CliArchiveTest, ARangeTakesItsStartLeavesItsEndAndKeepsATimeStampTextAsText)
{
    // Three frames a minute apart, and one whose SatNOGS line has a hostile time-stamp text.
    QByteArray capture;
    const QDateTime start = QDateTime::fromString("2022-08-30T12:00:00Z", Qt::ISODate);
    for (int i = 0; i < 3; ++i)
        capture +=
            capturegen::KissTextStampFrame(start.addSecs(60 * i)) + capturegen::KissDataFrame(PassBeaconFrame(i));
    const QString input = folder.filePath("pass.kss");
    const QString hostile = folder.filePath("hostile.csv");
    // The SatNOGS line puts SQL-like text in the time-stamp field, followed by the hex of a fourth
    // beacon frame.
    for (const auto& [path, bytes] :
         {std::pair{input, capture},
          std::pair{hostile, "x');DROP TABLE b;--|" + PassBeaconFrame(3).toHex().toUpper() + "\r\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_EQ(RunCli({"--archive", Archive(), hostile}).exitCode, 0);
    ASSERT_EQ(RunCli({"--archive", Archive(), input}).exitCode, 0);

    // --from is given without seconds or zone, and --to with both. Of the frames at 12:00, 12:01
    // and 12:02, only 12:01 must come out: the start is included and the end is not.
    const CliRun range = RunCli({"--archive", Archive(), "--from", "2022-08-30T12:01", "--to",
                                 "2022-08-30T12:02:00.000Z", "--tables-csv", folder.filePath("range")});
    ASSERT_EQ(range.exitCode, 0) << range.err.toStdString();
    const QList<QByteArray> lines = FileBytes(folder.filePath("range_beacon.csv")).split('\n');
    ASSERT_EQ(lines.size(), 3);  // header, one record, the end
    EXPECT_TRUE(lines[1].startsWith("2022-08-30T12:01:00.000Z,"));

    const CliRun all = RunCli({"--archive", Archive(), "--json", "-"});
    // The text comes back unchanged and all four beacon records remain, so the field was stored as
    // a value.
    EXPECT_TRUE(all.out.contains(R"("rx_timestamp":"x');DROP TABLE b;--")")) << all.out.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM beacon"), 4);
}

TEST_F(CliArchiveTest, RedecodeDecodesEveryFrameAgain)
{
    ASSERT_EQ(RunCli({"--archive", Archive(), Sample("pass.kss")}).exitCode, 0);
    // Spoils a decoded column behind the tool's back. Decoding again from the stored frames must
    // restore every row.
    ASSERT_TRUE(ExecuteSql(Archive(), "UPDATE beacon SET mcu_voltage = -1"));
    const CliRun redecode = RunCli({"--archive", Archive(), "--redecode"});
    EXPECT_EQ(redecode.exitCode, 0) << redecode.err.toStdString();
    EXPECT_EQ(redecode.out, "frames decoded again: 72\n");
    EXPECT_EQ(Count("SELECT count(*) FROM beacon WHERE mcu_voltage = -1"), 0);
}

TEST_F(CliArchiveTest, WhatTheArchiveOptionsRefuse)
{
    const QString notAnArchive = folder.filePath("notes.txt");
    QFile notes(notAnArchive);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // 2048 bytes of 'n', which SQLite cannot open as a database.
    notes.write(QByteArray(2048, 'n'));
    notes.close();
    // Exit 2 is for options that do not go together. Exit 1 is for an archive path that cannot be
    // opened as one.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* errorPart;
    } cases[] = {
        {{"--from", "2022-08-30", Sample("pass.kss")}, 2, "--from and --to choose records of an --archive"},
        {{"--archive", Archive(), "--to", "30.08.2022"}, 2, "--to needs a UTC time"},
        {{"--archive", Archive(), "--redecode", Sample("pass.kss")}, 2, "--redecode takes no inputs"},
        {{"--archive", Archive(), "--dedupe", Sample("pass.kss")}, 2, "no --dedupe"},
        {{"--archive", Archive(), "--csv", Archive()}, 2, "is the archive"},
        {{"--archive", notAnArchive, Sample("pass.kss")}, 1, "is no archive"},
        {{"--archive", folder.filePath("missing.sqlite"), "--json", "-"}, 1, "no such file"},
    };
    for (const auto& c : cases) {
        // The trace names the failing case by its arguments.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.errorPart)) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace skarvel::test
