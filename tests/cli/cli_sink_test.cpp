#include "cli/cli_sink.h"
#include "core/program_state.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// A file that vanishes after the tool checked it is still an error the exit status must show.
TEST(CliSink, AnInputThatCannotBeReadMarksTheRunFailed)
{
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone.kss");
    ProgramState state;

    CliSink kissSink(nullptr, false);
    ReadKissFile(gone, state, kissSink);
    EXPECT_TRUE(kissSink.InputFailed());

    CliSink satnogsSink(nullptr, false);
    ReadSatnogsCsv(folder.path(), state, satnogsSink);
    EXPECT_TRUE(satnogsSink.InputFailed());

    CliSink readable(nullptr, false);
    ReadKissFile(QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss"), state, readable);
    EXPECT_FALSE(readable.InputFailed());
    EXPECT_GT(state.tables.BeaconCount, 0);
}

}  // namespace
}  // namespace skarvel
