// skarvel-cli for spreadsheets and scripts: the tables, JSON reception times, the summary of a
// run without outputs, duplicate frames across inputs and frames beyond the tables' bound.
#include "cli_process.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

using capturegen::KissBinaryStampFrame;
using capturegen::KissDataFrame;
using capturegen::KissFrame;
using capturegen::SatnogsLine;

QDateTime Utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

// A text time-stamp frame holding any text, also one that is no date.
QByteArray TextStampFrame(const QByteArray& text)
{
    return KissFrame(0x09, text);
}

class CliTablesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString WriteInput(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(CliTablesTest, TablesOfTheSampleCaptureAreTheSameBytesInEveryLocale)
{
    for (const char* locale : {"en_US", "de_DE", "C"}) {
        SCOPED_TRACE(locale);
        const QString base = folder.filePath(QString::fromLatin1(locale));
        const CliRun run = RunCli({"--locale", locale, "--tables-csv", base, Sample("pass.kss")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(run.err, QByteArray());
        EXPECT_EQ(FileBytes(base + "_beacon.csv"), FileBytes(Golden("pass_kss_beacon.csv")));
        EXPECT_EQ(FileBytes(base + "_obc.csv"), FileBytes(Golden("pass_kss_obc.csv")));
    }
    const CliRun toStandardOutput = RunCli({"--tables-csv", "-", Sample("pass.kss")});
    EXPECT_EQ(toStandardOutput.exitCode, 2);
    EXPECT_TRUE(toStandardOutput.err.contains("--tables-csv needs a base name")) << toStandardOutput.err.toStdString();
}

// 8-byte and text stamps of a capture (German dates in the text, ISO in rx_time), a frame before
// any stamp and a stamp of no date (null), the SatNOGS time column.
TEST_F(CliTablesTest, JsonReceptionTimesFromEveryKindOfTimeStamp)
{
    const QString capture = WriteInput(
        "stamps.kss",
        KissDataFrame(PassBeaconFrame(0)) + KissBinaryStampFrame(1661860800500) + KissDataFrame(PassBeaconFrame(1))
            + TextStampFrame("2022-08-30 12:00:10.137 UTC") + KissDataFrame(PassObcFrame(0))
            + TextStampFrame("2022-02-30 12:00:00.000 UTC") + KissDataFrame(PassBeaconFrame(2)));
    const QString satnogs = WriteInput("stamps.csv", SatnogsLine(Utc("2022-08-30T12:00:20"), PassObcFrame(1)));
    const CliRun run = RunCli({"--locale", "de_DE", "--json", "-", capture, satnogs});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, FileBytes(Golden("stamps.jsonl")));
}

TEST_F(CliTablesTest, WithoutOutputASummaryAndWithLogTheReadersLogBeforeIt)
{
    const QByteArray summary = "beacon records: 36\n"
                               "OBC records: 36\n"
                               "frames that were no telemetry: 0\n"
                               "first reception: 2022-08-30T12:00:00.000Z\n"
                               "last reception: 2022-08-30T12:11:50.727Z\n";
    const CliRun quiet = RunCli({Sample("pass.kss")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, summary);
    EXPECT_EQ(quiet.err, QByteArray());

    const CliRun logged = RunCli({"--log", Sample("pass.kss")});
    EXPECT_EQ(logged.exitCode, 0);
    EXPECT_TRUE(logged.out.startsWith("kiss frames: 288\n")) << logged.out.toStdString();
    EXPECT_TRUE(logged.out.endsWith("\n" + summary)) << logged.out.toStdString();

    // The log also goes along with outputs, unless one of them takes standard output.
    EXPECT_TRUE(RunCli({"--log", "--json", folder.filePath("out.jsonl"), Sample("pass.kss")})
                    .out.startsWith("kiss frames: 288\n"));
    const CliRun shared = RunCli({"--log", "--json", "-", Sample("pass.kss")});
    EXPECT_EQ(shared.exitCode, 2);
    EXPECT_TRUE(shared.err.contains("--log prints to standard output")) << shared.err.toStdString();
}

TEST_F(CliTablesTest, DedupeCountsAPassFromACaptureAndItsSatnogsExportOnce)
{
    const QByteArray both = "beacon records: 72\n"
                            "OBC records: 72\n"
                            "frames that were no telemetry: 0\n";
    EXPECT_TRUE(RunCli({Sample("pass.kss"), Sample("pass.csv")}).out.startsWith(both));

    const CliRun deduped = RunCli({"--dedupe", Sample("pass.kss"), Sample("pass.csv")});
    EXPECT_EQ(deduped.exitCode, 0);
    EXPECT_EQ(deduped.out,
              "beacon records: 36\n"
              "OBC records: 36\n"
              "frames that were no telemetry: 0\n"
              "duplicate frames dropped: 72\n"
              "first reception: 2022-08-30T12:00:00.000Z\n"
              "last reception: 2022-08-30T12:11:50.727Z\n");
    // The exports hold the first reading of each frame: the capture's, with its milliseconds.
    EXPECT_EQ(RunCli({"--dedupe", "--tables-csv", folder.filePath("deduped"), Sample("pass.kss"), Sample("pass.csv")})
                  .exitCode,
              0);
    EXPECT_EQ(FileBytes(folder.filePath("deduped_beacon.csv")), FileBytes(Golden("pass_kss_beacon.csv")));
    EXPECT_EQ(FileBytes(folder.filePath("deduped_obc.csv")), FileBytes(Golden("pass_kss_obc.csv")));
}

// Within one capture too; frames of no telemetry are counted, never dropped, and a frame that
// differs in one byte is another frame.
TEST_F(CliTablesTest, DedupeDropsRepeatsWithinOneCaptureAndTheSummarySaysSo)
{
    QByteArray otherBeacon = PassBeaconFrame(0);
    otherBeacon[otherBeacon.size() - 1] = ' ';
    ASSERT_NE(otherBeacon, PassBeaconFrame(0));
    const QString capture =
        WriteInput("repeats.kss",
                   KissDataFrame(PassBeaconFrame(0)) + KissDataFrame("not telemetry")
                       + KissDataFrame(PassBeaconFrame(0)) + KissDataFrame("not telemetry") + KissDataFrame(otherBeacon)
                       + KissDataFrame(PassObcFrame(0)) + KissDataFrame(PassObcFrame(0)));
    EXPECT_EQ(RunCli({"--dedupe", capture}).out,
              "beacon records: 2\n"
              "OBC records: 1\n"
              "frames that were no telemetry: 2\n"
              "duplicate frames dropped: 2\n"
              "first reception: unknown\n"
              "last reception: unknown\n");
}

// Two beacon and three OBC frames more than the tables hold, the last ones read and received.
TEST_F(CliTablesTest, FramesBeyondTheTablesBoundAreToldWithStatusOne)
{
    const QByteArray beacon = KissDataFrame(PassBeaconFrame(0));
    const QByteArray obc = KissDataFrame(PassObcFrame(0));
    QByteArray bytes;
    qint64 time = 1661860800000;  // 2022-08-30T12:00:00.000Z
    for (int i = 0; i < 32767 + 3; ++i) {
        bytes += KissBinaryStampFrame(time++) + obc;
        if (i < 32767 + 2)
            bytes += KissBinaryStampFrame(time++) + beacon;
    }
    const QString capture = WriteInput("full.kss", bytes);
    const QByteArray told = "skarvel-cli: 2 beacon and 3 OBC frames were not stored: a table holds at most 32767 "
                            "records of a kind\n";

    const CliRun summary = RunCli({capture});
    EXPECT_EQ(summary.exitCode, 1);
    EXPECT_EQ(summary.err, told);
    // The last frame, received a millisecond after each before it, was not stored.
    EXPECT_EQ(summary.out,
              "beacon records: 32767\n"
              "OBC records: 32767\n"
              "frames that were no telemetry: 0\n"
              "frames not stored (table full): 5\n"
              "first reception: 2022-08-30T12:00:00.000Z\n"
              "last reception: 2022-08-30T12:01:05.538Z\n");

    // With outputs, what the tables hold is written all the same.
    const QString base = folder.filePath("out");
    const CliRun outputs =
        RunCli({"--json", base + ".jsonl", "--csv", base + ".csv", "--tables-csv", base, "--mag", base, capture});
    EXPECT_EQ(outputs.exitCode, 1);
    EXPECT_EQ(outputs.err, told);
    EXPECT_EQ(outputs.out, QByteArray());
    EXPECT_EQ(FileBytes(base + ".jsonl").count('\n'), 2 * 32767);
    EXPECT_EQ(FileBytes(base + "_obc.csv").count('\n'), 1 + 32767);
}

}  // namespace
}  // namespace skarvel::test
