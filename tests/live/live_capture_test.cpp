/*
 * Checks LiveCapture, which appends each received block to the day's .kss file in its folder,
 * after a text stamp frame taken from the clock, and returns a CaptureOutcome with a status text,
 * a failure flag and the stamp. The day, and so the file name, comes from the clock's UTC date, so
 * a FixedClock is set between appends to cross midnight. The tests cover an earlier file kept and
 * extended, a folder that is not there, a write cut short by a file size limit, and a size bound
 * that moves writing on to numbered files.
 */
#include "live/live_capture.h"

#include "live_test_support.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include "capture_encoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using capturegen::KissDataFrame;
using capturegen::KissTextStampFrame;
using test::FileBytes;
using test::FixedClock;
using test::RecordingSink;
using test::Utc;

TEST(LiveCapture, ExtendsTheDaysFileAndStartsANewOneAfterMidnight)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString day1 = folder.filePath(QStringLiteral("2022-08-30_quorrel.kss"));
    const QString day2 = folder.filePath(QStringLiteral("2022-08-31_quorrel.kss"));
    {
        // What an earlier session left must survive.
        QFile earlier(day1);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // The first two appends fall on the 30th; the third, after the clock is set on, falls 7 ms
    // past midnight on the 31st.
    FixedClock clock(Utc(2022, 8, 30, 23, 59, 58, 250));
    RecordingSink sink;
    LiveCapture capture(folder.path());
    const QByteArray block1 = KissDataFrame("first");
    const QByteArray block2 = KissDataFrame("second");
    const QByteArray block3 = KissDataFrame("third");

    const CaptureOutcome first = capture.Append(block1, clock, sink);
    // The status counts the block's bytes alone, not the stamp frame's, and names the file with
    // native separators.
    EXPECT_EQ(first.status,
              QStringLiteral("%1 bytes has been added to %2").arg(block1.size()).arg(QDir::toNativeSeparators(day1)));
    ASSERT_TRUE(first.stamp);
    EXPECT_EQ(first.stamp->text, QStringLiteral("2022-08-30 23:59:58.250 UTC"));
    EXPECT_EQ(first.stamp->time, Utc(2022, 8, 30, 23, 59, 58, 250).toMSecsSinceEpoch());
    clock.Set(Utc(2022, 8, 30, 23, 59, 59, 999));
    capture.Append(block2, clock, sink);
    clock.Set(Utc(2022, 8, 31, 0, 0, 0, 7));
    const QString status = capture.Append(block3, clock, sink).status;

    // The earlier bytes stay at the front and each block follows its own stamp frame; the third
    // block goes to the new day's file instead.
    EXPECT_EQ(FileBytes(day1),
              "earlier" + KissTextStampFrame(Utc(2022, 8, 30, 23, 59, 58, 250)) + block1
                  + KissTextStampFrame(Utc(2022, 8, 30, 23, 59, 59, 999)) + block2);
    EXPECT_EQ(FileBytes(day2), KissTextStampFrame(Utc(2022, 8, 31, 0, 0, 0, 7)) + block3);
    EXPECT_TRUE(status.endsWith(QDir::toNativeSeparators(day2)));
    // Changing day adds nothing to the log.
    EXPECT_TRUE(sink.log.isEmpty());
}

TEST(LiveCapture, ReportsAFileThatCannotBeOpenedWithItsNameAndReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missingFolder = folder.filePath(QStringLiteral("not-there"));
    FixedClock clock(Utc(2022, 8, 30, 12, 0, 0, 500));
    RecordingSink sink;

    // The folder does not exist, so opening the day's file fails and the status ends with the
    // system's reason.
    const CaptureOutcome outcome = LiveCapture(missingFolder).Append(KissDataFrame("frame"), clock, sink);
    const QString& status = outcome.status;

    const QString file =
        QDir::toNativeSeparators(QDir(missingFolder).filePath(QStringLiteral("2022-08-30_quorrel.kss")));
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(status.contains(QStringLiteral("has been added"))) << status.toStdString();
    EXPECT_TRUE(status.contains(file)) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("No such file or directory"))) << status.toStdString();
    // The stamp is taken whether or not the file takes it.
    ASSERT_TRUE(outcome.stamp);
    EXPECT_EQ(outcome.stamp->text, QStringLiteral("2022-08-30 12:00:00.500 UTC"));
    EXPECT_FALSE(QFile::exists(file));
}

// A disk that fills in the middle of a frame: the system's reason, and no part of the frame left.
TEST(LiveCapture, AFrameIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString day = folder.filePath(QStringLiteral("2022-08-30_quorrel.kss"));
    {
        QFile earlier(day);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    FixedClock clock(Utc(2022, 8, 30, 12, 0, 0, 500));
    RecordingSink sink;
    LiveCapture capture(folder.path());
    const QByteArray block = KissDataFrame(QByteArray(100, 'x'));

    CaptureOutcome full;
    {
        // Room for the time-stamp frame and part of the frame.
        test::FileSizeLimit limit(7 + 30 + 40);
        full = capture.Append(block, clock, sink);
    }
    EXPECT_TRUE(full.failed);
    EXPECT_TRUE(full.status.endsWith(QStringLiteral(": File too large"))) << full.status.toStdString();
    // What was written of the stamp frame and block is gone, leaving the earlier bytes as they
    // were.
    EXPECT_EQ(FileBytes(day), "earlier");

    // With the limit lifted, the next append succeeds and carries the new second's stamp.
    clock.Set(Utc(2022, 8, 30, 12, 0, 1, 0));
    EXPECT_FALSE(capture.Append(block, clock, sink).failed);
    EXPECT_EQ(FileBytes(day), "earlier" + KissTextStampFrame(Utc(2022, 8, 30, 12, 0, 1, 0)) + block);
}

TEST(LiveCapture, GoesOnInTheDaysNextFileAtTheBoundAndSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FixedClock clock(Utc(2022, 8, 30, 12, 0, 0, 500));
    RecordingSink sink;
    const QByteArray block = KissDataFrame("frame");
    // Each stamp frame takes 30 bytes before its block.
    const qint64 perFrame = 30 + block.size();
    // Room for two frames a file.
    LiveCapture capture(folder.path(), 2 * perFrame);
    for (int i = 0; i < 5; ++i)
        capture.Append(block, clock, sink);

    const QString day = folder.filePath(QStringLiteral("2022-08-30_quorrel"));
    EXPECT_EQ(FileBytes(day + ".kss").size(), 2 * perFrame);
    EXPECT_EQ(FileBytes(day + "_2.kss").size(), 2 * perFrame);
    EXPECT_EQ(FileBytes(day + "_3.kss").size(), perFrame);
    // Each move to a next file is logged once, naming the full file and the one reception goes on
    // in.
    EXPECT_EQ(sink.log,
              QStringList({QDir::toNativeSeparators(day + ".kss")
                               + " has reached the size the readers take; "
                                 "reception goes on in "
                               + QDir::toNativeSeparators(day + "_2.kss"),
                           QDir::toNativeSeparators(day + "_2.kss")
                               + " has reached the size the readers "
                                 "take; reception goes on in "
                               + QDir::toNativeSeparators(day + "_3.kss")}));
}

}  // namespace
}  // namespace skarvel
