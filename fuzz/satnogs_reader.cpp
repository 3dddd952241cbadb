#include "inputs/satnogs_reader.h"
#include "core/feedback.h"
#include "core/program_state.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>

namespace skarvel::fuzz {

void SatnogsReaderHarness(QByteArrayView input)
{
    const QString path = ScratchFolder::Instance().Write(QStringLiteral("export.csv"), input);
    ProgramState state;
    Feedback sink;
    ReadSatnogsCsv(path, state, sink);

    // Every line holds one frame at most.
    const auto lines = static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;
    Require(state.tables.BeaconCount + state.tables.ObcCount <= lines, "no more records than lines");

    // Lines that straddle pieces, read forwards and backwards, are read whole.
    ProgramState inPieces;
    ReadSatnogsCsv(path, inPieces, sink, PiecesOfFewBytes(input));
    Require(SameRecordsAndStamps(state, inPieces), "an export read in pieces gives the records it gives in one");
}

}  // namespace skarvel::fuzz
