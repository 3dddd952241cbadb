// The JSON Lines output of a live run on a full disk and behind a pipe whose reader has gone.
#include "cli/live_json_output.h"

#include "cli_process.h"
#include "support/file_size_limit.h"
#include "support/recording_sink.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skarvel::test {
namespace {

TEST(LiveJsonOutput, DropsAndCountsLinesWhileTheFileIsFullAndSaysWhenItTakesThemAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("records.jsonl");
    RecordingSink log;
    LiveJsonOutput output(path, log);
    ASSERT_EQ(output.OpenProblem(), QString());
    const std::string line = std::string(100, 'x') + '\n';
    {
        // Two lines and part of a third.
        FileSizeLimit limit(250);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(output.Write(line));
    }
    EXPECT_EQ(FileBytes(path).size(), 2 * 101);
    EXPECT_EQ(output.Dropped(), 3);
    EXPECT_EQ(log.log,
              QStringList({path
                           + " could not be written: File too large; its lines are dropped until it "
                             "can be written again"}));

    EXPECT_TRUE(output.Write(line));
    EXPECT_EQ(FileBytes(path), QByteArray::fromStdString(line + line + line));
    EXPECT_EQ(log.log.value(1), path + " is written again; 3 lines were dropped while it could not be");
}

TEST(LiveJsonOutput, APipeWhoseReaderHasGoneEndsIt)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A reader first, so that opening the pipe to write does not wait for one.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RecordingSink log;
    LiveJsonOutput output(pipe, log);
    ASSERT_EQ(output.OpenProblem(), QString());
    EXPECT_TRUE(output.Write("{}\n"));

    ::close(reader);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(output.Write("{}\n"));
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(log.log, QStringList({pipe + " could not be written: Broken pipe"}));
}

}  // namespace
}  // namespace skarvel::test
