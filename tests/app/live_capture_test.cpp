/*
 * Drives AppendLiveCapture with a temporary folder, a fixed clock and a recording sink, then reads
 * back the files it wrote. The first test writes three blocks around midnight and expects each
 * block, preceded by a stamp frame, appended to the file named for the clock's date, after any
 * bytes already there. The second points at a folder that does not exist and expects a status
 * naming the file and the reason, no file made, and the frame's timestamp set anyway.
 */
#include "app/live_capture.h"
#include "core/frame_buffer.h"

#include "live_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using test::FixedClock;
using test::RecordingSink;
using test::Utc;

// Empty bytes when the file cannot be opened, so a missing file matches only an empty expectation.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stamp frame expected before each block: the time text plus " UTC" between 0xC0 bytes as KISS
// frames are, with the same second byte on every stamp.
QByteArray StampFrame(const char* stamp)
{
    return QByteArray("\xC0\x09") + stamp + " UTC" + QByteArray(1, '\xC0');
}

TEST(AppendLiveCapture, ExtendsTheDaysFileAndStartsANewOneAfterMidnight)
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
    // The first two blocks fall on the 30th and the third, at 00:00:00.007, on the 31st, so the
    // date in the file's name comes from the clock.
    FixedClock clock(Utc(2022, 8, 30, 23, 59, 58, 250));
    FrameBuffer frame;
    RecordingSink sink;
    const QByteArray block1 = test::Kiss("first");
    const QByteArray block2 = test::Kiss("second");
    const QByteArray block3 = test::Kiss("third");

    AppendLiveCapture(block1, folder.path(), frame, clock, sink);
    EXPECT_EQ(frame.FrameTimestamp, QStringLiteral("2022-08-30 23:59:58.250 UTC"));
    // The count is the block's size alone, without its stamp frame, and the path is in native
    // separators.
    EXPECT_EQ(sink.status, QStringLiteral("%1 bytes has been added to %2")
                               .arg(block1.size())
                               .arg(QDir::toNativeSeparators(day1)));
    clock.Set(Utc(2022, 8, 30, 23, 59, 59, 999));
    AppendLiveCapture(block2, folder.path(), frame, clock, sink);
    clock.Set(Utc(2022, 8, 31, 0, 0, 0, 7));
    AppendLiveCapture(block3, folder.path(), frame, clock, sink);

    // Each stamp keeps the clock's milliseconds, and each block follows its stamp unchanged.
    EXPECT_EQ(FileBytes(day1), "earlier" + StampFrame("2022-08-30 23:59:58.250") + block1
                                   + StampFrame("2022-08-30 23:59:59.999") + block2);
    EXPECT_EQ(FileBytes(day2), StampFrame("2022-08-31 00:00:00.007") + block3);
    EXPECT_TRUE(sink.status.endsWith(QDir::toNativeSeparators(day2)));
}

TEST(AppendLiveCapture, ReportsAFileThatCannotBeOpenedWithItsNameAndReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder never created, so opening the day's file fails.
    const QString missingFolder = folder.filePath(QStringLiteral("not-there"));
    FixedClock clock(Utc(2022, 8, 30, 12, 0, 0, 500));
    FrameBuffer frame;
    RecordingSink sink;

    AppendLiveCapture(test::Kiss("frame"), missingFolder, frame, clock, sink);

    const QString file = QDir::toNativeSeparators(QDir(missingFolder).filePath(QStringLiteral("2022-08-30_quorrel.kss")));
    EXPECT_FALSE(sink.status.contains(QStringLiteral("has been added"))) << sink.status.toStdString();
    EXPECT_TRUE(sink.status.contains(file)) << sink.status.toStdString();
    // The status ends with the reason from the failed open.
    EXPECT_TRUE(sink.status.endsWith(QStringLiteral("No such file or directory"))) << sink.status.toStdString();
    // The stamp is taken whether or not the file takes it.
    EXPECT_EQ(frame.FrameTimestamp, QStringLiteral("2022-08-30 12:00:00.500 UTC"));
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
}  // namespace skarvel
