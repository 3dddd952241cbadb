// The live run's report of frames that made no record: the first at once, then counts.
#include "cli/no_telemetry_report.h"

#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

TEST(NoTelemetryReport, TellsTheFirstFrameAtOnceAndTheOthersByCountAtMostOnceAnInterval)
{
    RecordingSink log;
    NoTelemetryReport report(log, std::chrono::milliseconds(50));
    // An OBC frame from a TNC that sets the command/response bit of the source address.
    QByteArray frame = PassObcFrame(0);
    frame[13] = static_cast<char>(frame[13] | 0x80);

    for (int i = 0; i < 3; ++i)
        report.Frame(frame);
    ASSERT_EQ(log.log.size(), 1);
    EXPECT_TRUE(log.log[0].startsWith("a frame that is no telemetry of the satellite: QX7KVN"))
        << log.log[0].toStdString();
    EXPECT_TRUE(log.log[0].contains(", 141 bytes, header 86A240404040E0A2B06E96AC9CFF03F0 (the satellite's beacon has "
                                    "header 86A240404040E0A2B06E96AC9C6103F0, its OBC telemetry "
                                    "86A240404040E0A2B06E96AC9C7F03F0)"))
        << log.log[0].toStdString();
    ASSERT_TRUE(WaitFor([&] { return log.log.size() == 2; }));
    EXPECT_EQ(log.log[1], "2 more frames that were no telemetry of the satellite (3 in all)");

    // The next count waits for its interval, however soon the frame comes; none comes without one.
    report.Frame("short");
    EXPECT_EQ(log.log.size(), 2);
    ASSERT_TRUE(WaitFor([&] { return log.log.size() == 3; }));
    EXPECT_EQ(log.log[2], "1 more frames that were no telemetry of the satellite (4 in all)");
    // An interval without frames tells nothing: the next line is the next frame's count.
    report.Frame("short");
    ASSERT_TRUE(WaitFor([&] { return log.log.size() == 4; }));
    EXPECT_EQ(log.log[3], "1 more frames that were no telemetry of the satellite (5 in all)");
    EXPECT_EQ(report.Count(), 5);
}

}  // namespace
}  // namespace skarvel::test
