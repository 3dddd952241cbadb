#pragma once

#include "inputs/input_file.h"

#include <QString>

namespace skarvel {

enum class LineEndsOutcome {
    Rewritten,  // LF line ends became CR LF
    Unchanged,  // already CR LF somewhere, or no line end at all
    NotText,    // a capture or other binary file: left untouched
    TooLarge,   // with CR LF it would be larger than the readers take: left as it is
    Failed,     // could not be read or written; the file is as it was
};

struct LineEndsResult {
    LineEndsOutcome outcome;
    // Why it failed, naming the file; empty unless Failed.
    QString problem;
};

// Gives a SatNOGS export CR LF line ends in place. Only text files are rewritten: rewriting
// the LF bytes of a KISS capture would destroy it. Nor is a file that would then be larger
// than the readers take in. The new content replaces the file in one step, so a failure never
// leaves it half-written; it is made and written a piece at a time.
LineEndsResult NormaliseLineEnds(const QString& path, qint64 limit = InputFileLimit);

}  // namespace skarvel
