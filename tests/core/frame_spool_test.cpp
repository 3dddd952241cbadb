/*
 * Checks FrameSpool, a file-backed queue of frames with their times that outlives the program.
 * Append writes a frame record and PopFront writes a done mark for the front frame. Open reads the
 * file back, dropping a cut-off tail and skipping damaged records. The fixture reopens the same
 * path to act as the next run, and the tests damage the file bytes between runs to see what
 * survives. Other tests cover which file kinds are refused, the bound on waiting frames, shrinking
 * the file once most frames are done, and the lock that keeps a second program out.
 */
#include "core/frame_spool.h"
#include "core/spool_record.h"

#include "support/file_bytes.h"
#include "support/test_frames.h"
#include "support/text_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace skarvel {
namespace {

// A spool of a kind of its own, as the forwarder and the archive writer each have one.
constexpr SpoolKind TestSpool{"SKARVEL TEST SPOOL 1\n", u"test spool"};

using test::FileBytes;
using test::PassObcFrame;

// An ASSERT inside a void helper ends only this helper, not the calling test.
void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FrameSpoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Path() const { return folder.filePath(u"quorrel_forward.spool"_qs); }

    // The spool as the next run of the program finds it.
    FrameSpool& Reopen(qsizetype limit = 100)
    {
        // Destroying the old spool first lets go of its lock, which the new spool needs before it
        // can open.
        spool.reset();
        spool.emplace(Path(), limit, TestSpool);
        // An empty string from Open means success. Any other value is the text of the problem.
        EXPECT_EQ(spool->Open(), QString());
        return *spool;
    }

    QTemporaryDir folder;
    std::optional<FrameSpool> spool;
};

TEST_F(FrameSpoolTest, WaitingFramesAndDoneMarksOutliveTheProgram)
{
    FrameSpool& first = Reopen();
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(first.Append(PassObcFrame(i), 1000 * i), FrameSpool::Stored::Yes);
    // Three frames and one done mark: the next run must see the first frame as finished and frames
    // 2 and 3 still waiting.
    ASSERT_TRUE(first.Sync());
    ASSERT_TRUE(first.PopFront());

    FrameSpool& next = Reopen();
    EXPECT_EQ(next.Waiting(), 2);
    // A file written to the end leaves no unfinished bytes.
    EXPECT_EQ(next.UnfinishedBytes(), 0);
    const std::optional<SpooledFrame> front = next.Front();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->ax25, PassObcFrame(2));
    EXPECT_EQ(front->time, 2000);
    ASSERT_TRUE(next.PopFront());
    ASSERT_TRUE(next.PopFront());
    EXPECT_EQ(next.Waiting(), 0);
    EXPECT_FALSE(next.Front());
    // Nothing waiting: the file is its header again.
    EXPECT_EQ(FileBytes(Path()), QByteArray(TestSpool.header.data(), TestSpool.header.size()));
    EXPECT_EQ(Reopen().Waiting(), 0);
}

TEST_F(FrameSpoolTest, ARecordThatACrashCutShortIsDroppedAndTheRestKept)
{
    // Two frames are written, then the end of the file is damaged. Cutting into the second frame
    // or its length, or flipping one of its bytes, keeps only the first frame. Three bytes that
    // begin a further record keep both frames.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        qsizetype intact;
    } cases[] = {
        {"cut in its frame", [](QByteArray& file) { file.chop(20); }, 1},
        {"cut in its length", [](QByteArray& file) { file.chop(PassObcFrame(2).size() + 22); }, 1},
        {"a byte of it wrong", [](QByteArray& file) { file[file.size() - 10] ^= 0x01; }, 1},
        {"the start of a third", [](QByteArray& file) { file.append(QByteArray::fromHex("460100")); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spool.reset();
        QFile::remove(Path());
        Reopen().Append(PassObcFrame(1), 1000);
        spool->Append(PassObcFrame(2), 2000);
        spool.reset();
        QByteArray bytes = FileBytes(Path());
        c.damage(bytes);
        WriteFileBytes(Path(), bytes);

        FrameSpool& damaged = Reopen();
        // The damaged tail counts as unfinished bytes instead of being read as a frame.
        EXPECT_GT(damaged.UnfinishedBytes(), 0);
        EXPECT_EQ(damaged.Waiting(), c.intact);
        // What is appended after the cut is read back too.
        ASSERT_EQ(damaged.Append(PassObcFrame(3), 3000), FrameSpool::Stored::Yes);
        FrameSpool& next = Reopen();
        EXPECT_EQ(next.Waiting(), c.intact + 1);
        EXPECT_EQ(next.UnfinishedBytes(), 0);
    }
}

TEST_F(FrameSpoolTest, DamageBetweenWholeRecordsIsSkippedAndNoWholeRecordIsLost)
{
    // The offsets assume every PassObcFrame encodes to the same size. third is where the third
    // frame record starts, and sixth, after five frame records, is where the first frame's done
    // mark starts.
    const qsizetype record = EncodeSpoolRecord({SpoolRecordKind::Frame, 1, 1000, PassObcFrame(1)}).size();
    const qsizetype done = EncodeSpoolRecord({SpoolRecordKind::Done, 1, UnknownTime, {}}).size();
    const qsizetype third = TestSpool.header.size() + 2 * record;
    const qsizetype sixth = TestSpool.header.size() + 5 * record;
    // Frame 1 is already done, so reading back starts at frame 2. A damaged record loses only
    // itself. Inserted garbage loses nothing and counts as 12 skipped bytes. A damaged done mark
    // brings frame 1 back.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        QList<int> waiting;  // the frames read back, in order
        qint64 damagedBytes;
        int places;
    } cases[] = {
        {"a byte of the third frame wrong",
         [&](QByteArray& file) { file[third + 30] ^= 0x01; },
         {2, 4, 5, 6},
         record,
         1},
        {"the third's length wrong", [&](QByteArray& file) { file[third + 3] = 0x7F; }, {2, 4, 5, 6}, record, 1},
        {"its kind wrong", [&](QByteArray& file) { file[third] = 'X'; }, {2, 4, 5, 6}, record, 1},
        {"garbage between the second and the third",
         [&](QByteArray& file) { file.insert(third, QByteArray("F\x10\0\0\0garbage", 12)); },
         {2, 3, 4, 5, 6},
         12,
         1},
        {"the second and the fourth damaged",
         [&](QByteArray& file) {
             // Flipping a byte inside the second record and another inside the fourth makes two
             // separate damaged places, the first at the second record.
             file[third - record + 20] ^= 0x40;
             file[third + record + 20] ^= 0x40;
         },
         {3, 5, 6},
         2 * record,
         2},
        // A damaged done mark sends its frame again rather than losing any.
        {"the done mark of the first damaged",
         [&](QByteArray& file) { file[sixth + 9] ^= 0x01; },
         {1, 2, 3, 4, 5, 6},
         done,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spool.reset();
        QFile::remove(Path());
        // Five frames, the first one's done mark, a sixth frame.
        FrameSpool& written = Reopen();
        for (int i = 1; i <= 5; ++i)
            ASSERT_EQ(written.Append(PassObcFrame(i), 1000 * i), FrameSpool::Stored::Yes);
        ASSERT_TRUE(written.PopFront());
        ASSERT_EQ(written.Append(PassObcFrame(6), 6000), FrameSpool::Stored::Yes);
        spool.reset();
        QByteArray bytes = FileBytes(Path());
        c.damage(bytes);
        WriteFileBytes(Path(), bytes);

        FrameSpool& damaged = Reopen();
        EXPECT_EQ(damaged.SkippedDamage().bytes, c.damagedBytes);
        EXPECT_EQ(damaged.SkippedDamage().places, c.places);
        // firstAt is the file offset of the first damage: the second record when two places are
        // hit, the done mark when it alone is hit, and the third record otherwise.
        EXPECT_EQ(damaged.SkippedDamage().firstAt,
                  c.places == 2                ? third - record
                      : c.damagedBytes == done ? sixth
                                               : third);
        EXPECT_EQ(damaged.UnfinishedBytes(), 0);
        // The damage is gone from the file once it was read past.
        EXPECT_EQ(Reopen().SkippedDamage().places, 0);
        // Frames must come out in the listed order, each with its time of 1000 times its number.
        for (const int frame : c.waiting) {
            const std::optional<SpooledFrame> front = spool->Front();
            ASSERT_TRUE(front) << frame;
            EXPECT_EQ(front->ax25, PassObcFrame(frame)) << frame;
            EXPECT_EQ(front->time, 1000 * frame) << frame;
            ASSERT_TRUE(spool->PopFront());
        }
        EXPECT_EQ(spool->Waiting(), 0);
    }
}

// Each kind of non-regular file is placed first at the spool path, then at its lock path. Open
// must refuse it, naming the path and what it is.
TEST_F(FrameSpoolTest, OnlyRegularFilesAreTakenForTheSpoolAndItsLock)
{
    const QString outside = folder.filePath(u"elsewhere/target"_qs);
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"elsewhere"_qs));
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* kind;
    } kinds[] = {
        {"a named pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
         "a named pipe"},
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }, "a folder"},
        {"a dangling link", [&](const QString& path) { return QFile::link(outside, path); }, "a symbolic link"},
        {"a link to a file",
         [&](const QString& path) {
             WriteFileBytes(outside, "my notes\n");
             return QFile::link(outside, path);
         },
         "a symbolic link"},
    };
    for (const QString& suffix : {QString(), u".lock"_qs}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name + (" at the spool" + suffix).toStdString());
            const QString path = Path() + suffix;
            ASSERT_TRUE(kind.make(path));
            FrameSpool refused(Path(), 100, TestSpool);
            const QString problem = refused.Open();
            EXPECT_EQ(problem,
                      (suffix.isEmpty() ? u"the spool "_qs : u"the spool's lock "_qs) + path + u" is "_qs
                          + QLatin1String(kind.kind) + u", not a regular file, and is left as it is"_qs);
            // Nothing is created or written through a link.
            EXPECT_EQ(QFile::exists(outside), kind.name == std::string("a link to a file"));
            if (QFile::exists(outside)) {
                EXPECT_EQ(FileBytes(outside), QByteArray("my notes\n"));
            }
            // rmdir handles the folder case, and remove clears files and links, so the next kind
            // starts with none of these paths present.
            QDir().rmdir(path);
            for (const QString& made : {Path(), Path() + u".lock"_qs, outside})
                QFile::remove(made);
        }
    }
}

// With a bound of 2, a third Append is refused as Full until a PopFront frees a place. The refused
// frame is not kept, so frame 2 is next.
TEST_F(FrameSpoolTest, HoldsNoMoreThanItsBound)
{
    FrameSpool& bounded = Reopen(2);
    EXPECT_EQ(bounded.Append(PassObcFrame(1), 1), FrameSpool::Stored::Yes);
    EXPECT_EQ(bounded.Append(PassObcFrame(2), 2), FrameSpool::Stored::Yes);
    EXPECT_EQ(bounded.Append(PassObcFrame(3), 3), FrameSpool::Stored::Full);
    ASSERT_TRUE(bounded.PopFront());
    EXPECT_EQ(bounded.Append(PassObcFrame(4), 4), FrameSpool::Stored::Yes);
    EXPECT_EQ(bounded.Front()->ax25, PassObcFrame(2));
}

// After 300 frames of 4000 bytes and 290 pops, the file must shrink below half its full size. The
// 11 frames left, one of them appended after the shrink, must still read back in order after a
// reopen.
TEST_F(FrameSpoolTest, WhatIsDoneIsRewrittenAwayWhileFramesStillWait)
{
    // Large frames, so that a few hundred of them pass the size at which the spool is rewritten.
    const auto frameOf = [](int i) { return QByteArray(4000, static_cast<char>(i)); };
    FrameSpool& busy = Reopen(1000);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(busy.Append(frameOf(i), i), FrameSpool::Stored::Yes);
    const qint64 full = QFileInfo(Path()).size();
    for (int i = 0; i < 290; ++i)
        ASSERT_TRUE(busy.PopFront());
    EXPECT_LT(QFileInfo(Path()).size(), full / 2);
    EXPECT_EQ(busy.Front()->ax25, frameOf(290));
    ASSERT_EQ(busy.Append(frameOf(300), 300), FrameSpool::Stored::Yes);

    FrameSpool& next = Reopen(1000);
    ASSERT_EQ(next.Waiting(), 11);
    for (int i = 290; i <= 300; ++i) {
        const std::optional<SpooledFrame> front = next.Front();
        ASSERT_TRUE(front) << i;
        EXPECT_EQ(front->ax25, frameOf(i)) << i;
        EXPECT_EQ(front->time, i) << i;
        ASSERT_TRUE(next.PopFront());
    }
}

TEST_F(FrameSpoolTest, AFileThatIsNoSpoolIsLeftAsItIs)
{
    // Open refuses a file that is no spool of this kind and leaves its bytes exactly as they were.
    WriteFileBytes(Path(), "my notes\n");
    FrameSpool foreign(Path(), 100, TestSpool);
    EXPECT_TRUE(foreign.Open().endsWith(u"is no test spool; it is left as it is"_qs));
    EXPECT_EQ(FileBytes(Path()), QByteArray("my notes\n"));
}

TEST_F(FrameSpoolTest, OneProgramAtATimeAndNoLockOutlivesItsProgram)
{
    Reopen();
    // While the fixture's spool holds the path, a second spool on the same path is refused.
    FrameSpool second(Path(), 100, TestSpool);
    EXPECT_TRUE(second.Open().endsWith(u"is in use by another running program"_qs));

    // The system lets go of the lock when its holder ends, even on a crash or a power cut: the
    // lock file stays behind and stands in no one's way.
    spool.reset();
    // The lock file is still on disk after its holder is gone, yet the next Open succeeds.
    ASSERT_TRUE(QFile::exists(Path() + u".lock"_qs));
    FrameSpool next(Path(), 100, TestSpool);
    EXPECT_EQ(next.Open(), QString());
}

}  // namespace
}  // namespace skarvel
