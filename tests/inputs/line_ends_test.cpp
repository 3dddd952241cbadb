/*
 * Tests NormaliseLineEnds, which rewrites a text file in place with CR LF line ends and reports
 * what it did. The outcome is Rewritten, Unchanged, NotText, TooLarge or Failed, and Failed comes
 * with a problem text naming the file. Each test writes a file, calls the function and then reads
 * the file back to check its bytes. Failures must leave the file and its folder as they were, and
 * a large file must be rewritten whole.
 */
#include "inputs/line_ends.h"

#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A marker instead of empty bytes, so a file that cannot be opened never matches an expected
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(NormaliseLineEnds, RewritesOnlyTextFilesWithLfLineEnds)
{
    // A single CR LF anywhere leaves the file unchanged, bare LFs included. Tab and UTF-8 letters
    // still count as text. A NUL, a 0xC0 byte or another control byte makes the file NotText and
    // leaves it untouched.
    const struct {
        const char* name;
        QByteArray before;
        LineEndsOutcome outcome;
        QByteArray after;
    } cases[] = {
        {"LF line ends", "a|01\nb|02\n", LineEndsOutcome::Rewritten, "a|01\r\nb|02\r\n"},
        {"CR LF somewhere", "a|01\r\nb|02\n", LineEndsOutcome::Unchanged, "a|01\r\nb|02\n"},
        {"no line end", "a|01", LineEndsOutcome::Unchanged, "a|01"},
        {"KISS capture", QByteArray("\xC0\x00\x0A\xC0", 4), LineEndsOutcome::NotText,
         QByteArray("\xC0\x00\x0A\xC0", 4)},
        {"NUL byte", QByteArray("a\nb\0\n", 5), LineEndsOutcome::NotText, QByteArray("a\nb\0\n", 5)},
        {"FEND without NUL", "a\n\xC0\n", LineEndsOutcome::NotText, "a\n\xC0\n"},
        {"other control byte", "a\n\x01\n", LineEndsOutcome::NotText, "a\n\x01\n"},
        {"tab and UTF-8 text", "a\tb \xC3\xA9\n", LineEndsOutcome::Rewritten, "a\tb \xC3\xA9\r\n"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path for every case, emptied with Truncate before each write.
        const QString path = folder.filePath("export.csv");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.before);
        file.close();
        EXPECT_EQ(NormaliseLineEnds(path).outcome, c.outcome);
        EXPECT_EQ(Contents(path), c.after);
    }
}

TEST(NormaliseLineEnds, FailsWithoutTouchingAnythingAndSaysWhy)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing.csv");
    const LineEndsResult gone = NormaliseLineEnds(missing);
    EXPECT_EQ(gone.outcome, LineEndsOutcome::Failed);
    EXPECT_EQ(gone.problem, "cannot read " + missing + ": No such file or directory");
    // A failed call on a missing path must not create the file.
    EXPECT_FALSE(QFile::exists(missing));
    const LineEndsResult folderResult = NormaliseLineEnds(folder.path());
    EXPECT_EQ(folderResult.outcome, LineEndsOutcome::Failed);
    EXPECT_EQ(folderResult.problem, "cannot read " + folder.path() + ": it is a folder");

    // Text with LF line ends that even root cannot rewrite: /proc takes no new file.
    const LineEndsResult unwritable = NormaliseLineEnds("/proc/self/status");
    EXPECT_EQ(unwritable.outcome, LineEndsOutcome::Failed);
    EXPECT_TRUE(unwritable.problem.startsWith("/proc/self/status could not be rewritten: "))
        << unwritable.problem.toStdString();
}

TEST(NormaliseLineEnds, FileThatCannotBeRewrittenWholeStaysAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("export.csv");
    const QByteArray text = QByteArray("2022-08-30 12:00:00|86A2\n").repeated(1000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    LineEndsResult result;
    {
        // A nearly full disk: the new content does not fit.
        const test::FileSizeLimit nearlyFull(text.size());
        result = NormaliseLineEnds(path);
    }
    EXPECT_EQ(result.outcome, LineEndsOutcome::Failed);
    EXPECT_TRUE(result.problem.startsWith(path + " could not be rewritten: ")) << result.problem.toStdString();
    EXPECT_EQ(Contents(path), text);
    // Hidden is included so a leftover temporary dot file would also show up; only the export may
    // remain.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.csv"});
}

TEST(NormaliseLineEnds, LeavesAFileThatWouldOutgrowTheReadersAndRewritesALargeOneWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("export.csv");
    const QByteArray line = "2022-08-30 12:00:00|86A2\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(line.repeated(4));
    file.close();
    // Four lines of 25 bytes are 100 bytes, and rewritten they would be 104. A limit of 103 is one
    // short, so the outcome is TooLarge and nothing is written.
    EXPECT_EQ(NormaliseLineEnds(path, 4 * line.size() + 3).outcome, LineEndsOutcome::TooLarge);
    EXPECT_EQ(Contents(path), line.repeated(4));

    // Ten MiB of lines: rewritten a piece at a time.
    const int lines = 10 * 1024 * 1024 / static_cast<int>(line.size());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(line.repeated(lines));
    file.close();
    EXPECT_EQ(NormaliseLineEnds(path).outcome, LineEndsOutcome::Rewritten);
    QByteArray crLf = line;
    // The CR goes before the final LF, which gives the expected form of each line.
    crLf.insert(crLf.size() - 1, '\r');
    EXPECT_EQ(Contents(path), crLf.repeated(lines));
}

}  // namespace
}  // namespace skarvel
