#include "inputs/kiss_file_reader.h"
#include "core/feedback.h"
#include "core/kiss.h"
#include "core/program_state.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>

namespace skarvel::fuzz {

void KissFileReaderHarness(QByteArrayView input)
{
    const QString path = ScratchFolder::Instance().Write(QStringLiteral("capture.kss"), input);
    ProgramState state;
    Feedback sink;
    ReadKissFile(path, state, sink);

    // Only the pieces between two FENDs can be frames, and each gives one record at most.
    const auto fends = static_cast<int>(std::count(input.begin(), input.end(), Fend));
    Require(state.tables.BeaconCount + state.tables.ObcCount <= std::max(0, fends - 1), "no more records than frames");

    // Frames that straddle pieces are read whole.
    ProgramState inPieces;
    ReadKissFile(path, inPieces, sink, PiecesOfFewBytes(input));
    Require(SameRecordsAndStamps(state, inPieces), "a capture read in pieces gives the records it gives in one");
}

}  // namespace skarvel::fuzz
