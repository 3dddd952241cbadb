// skarvel-cli --limits: each JSON line tells the channels outside their limits, the summary counts
// them, --limits-report writes every change of state, and a limits file with a mistake stops the
// run before anything is read.
#include "cli_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

class CliLimitsTest : public ::testing::Test {
protected:
    QString LimitsFile(const QByteArray& text)
    {
        const QString path = folder.filePath("limits.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir folder;
};

// The sample pass's MCU voltage runs 3280 to 3320: 3320 is above red_high, 3310 on yellow_high
// and so inside it.
constexpr const char* PassLimits = "[MCU Voltage]\nyellow_high = 3310\nred_high = 3315 ; tight\n"
                                   "[tvac: MCU Voltage]\nred_high = 3400\n";

TEST_F(CliLimitsTest, JsonLinesTellTheChannelsOutsideTheirLimits)
{
    const CliRun run = RunCli({"--limits", LimitsFile(PassLimits), "--json", "-", Sample("pass.kss")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.split('\n');
    EXPECT_TRUE(lines[0].endsWith(R"(,"limits":{}})")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].endsWith(R"(,"limits":{"MCU Voltage":"red_high"}})")) << lines[2].toStdString();
    // The looser set of the same file.
    const CliRun tvac =
        RunCli({"--limits", LimitsFile(PassLimits), "--limits-set", "tvac", "--json", "-", Sample("pass.kss")});
    EXPECT_EQ(tvac.exitCode, 0);
    EXPECT_TRUE(tvac.out.split('\n')[2].endsWith(R"(,"limits":{"MCU Voltage":"yellow_high"}})"));
}

TEST_F(CliLimitsTest, TheSummaryCountsAndTheReportListsEveryChangeOfState)
{
    const QString limits = LimitsFile(PassLimits);
    const CliRun summary = RunCli({"--limits", limits, Sample("pass.kss")});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    EXPECT_TRUE(summary.out.contains("limits, MCU Voltage: yellow 0, red 12, worst 3320\n")) << summary.out.toStdString();

    const CliRun report = RunCli({"--limits", limits, "--limits-report", "-", Sample("pass.kss")});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    const QList<QByteArray> lines = report.out.split('\n');
    ASSERT_EQ(lines.size(), 7);  // the header, five changes and the end of the last line
    EXPECT_EQ(lines[0], "rx_time_utc,channel,value,from,to\r");
    EXPECT_EQ(lines[1], "2022-08-30T12:00:40.548Z,MCU Voltage,3320,none,red_high\r");
    EXPECT_TRUE(lines[2].endsWith(",MCU Voltage,3310,red_high,none\r")) << lines[2].toStdString();
}

TEST_F(CliLimitsTest, ALimitsFileWithAMistakeStopsTheRunWithItsLineAndReason)
{
    const QString limits = LimitsFile("[MCU Voltage]\nred_hi = 3600\n");
    const CliRun run = RunCli({"--limits", limits, Sample("pass.kss")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains((limits + ":2: no key is named \"red_hi\"").toUtf8())) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    const CliRun unknownSet = RunCli({"--limits", LimitsFile(PassLimits), "--limits-set", "flight", Sample("pass.kss")});
    EXPECT_EQ(unknownSet.exitCode, 2);
    EXPECT_TRUE(unknownSet.err.contains("no limits set is named \"flight\"")) << unknownSet.err.toStdString();
    EXPECT_EQ(RunCli({"--limits-report", "-", Sample("pass.kss")}).exitCode, 2);
}

}  // namespace
}  // namespace skarvel::test
