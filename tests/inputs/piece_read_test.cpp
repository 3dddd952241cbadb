#include "inputs/piece_read.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <span>

namespace skarvel::test {
namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A modification time a second after the file's own, as a rewrite a moment later leaves it: the
// system's clock may not tick between two writes of a test.
void TouchLater(const QString& path)
{
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    timespec times[2] = {status.st_atim, status.st_mtim};
    ++times[1].tv_sec;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Only what the file held when opened is read, and a change is told at the end, naming the file.
// A file that shrank or was written anew gives no more bytes; one that grew, as a capture still
// being received into, gives those it held.
TEST(PieceRead, ReadsWhatTheFileHeldWhenOpenedAndTellsAChange)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("capture.kss");
    const QByteArray bytes = "0123456789abcdef";
    const QString changed = path + " changed while it was being read";
    const struct {
        const char* name;
        std::function<void()> change;
        QByteArray readAfterIt;
    } cases[] = {
        {"grown", [&] { Write(path, bytes + "more"), TouchLater(path); }, bytes},
        {"shrunk", [&] { ASSERT_TRUE(QFile::resize(path, 3)); }, {}},
        {"rewritten at its size", [&] { Write(path, QByteArray(bytes.size(), 'x')), TouchLater(path); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray buffer(64, '\0');
        const std::span<char> into(buffer.data(), buffer.size());

        // Before the first read.
        Write(path, bytes);
        PieceRead before;
        ASSERT_EQ(before.Open(path), QString());
        c.change();
        EXPECT_EQ(before.Read(0, into), c.readAfterIt);
        EXPECT_EQ(before.Problem(), changed);
        EXPECT_TRUE(before.Read(0, into).isEmpty());

        // After the last read: what was read stands, and the end tells the change.
        Write(path, bytes);
        PieceRead after;
        ASSERT_EQ(after.Open(path), QString());
        EXPECT_EQ(after.Read(10, into), bytes.sliced(10));
        EXPECT_EQ(after.Read(0, std::span<char>(buffer.data(), 4)), "0123");
        c.change();
        EXPECT_EQ(after.Problem(), changed);
        EXPECT_TRUE(after.Read(0, into).isEmpty());
    }

    Write(path, bytes);
    PieceRead still;
    ASSERT_EQ(still.Open(path), QString());
    QByteArray buffer(5, '\0');
    QByteArray read;
    EXPECT_TRUE(
        still.ReadEach(0, still.Size(), std::span<char>(buffer.data(), buffer.size()), [&](QByteArrayView piece) {
            EXPECT_LE(piece.size(), 5);
            read += piece;
        }));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(still.Problem(), QString());
}

}  // namespace
}  // namespace skarvel::test
