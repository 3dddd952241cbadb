#pragma once

#include <QString>

namespace skarvel {

enum class LineEndsOutcome {
    Rewritten,  // LF line ends became CR LF
    Unchanged,  // already CR LF somewhere, or no line end at all
    NotText,    // a capture or other binary file: left untouched
    Failed,     // could not be read or written; the file is as it was
};

struct LineEndsResult {
    LineEndsOutcome outcome;
    // Why it failed, naming the file; empty unless Failed.
    QString problem;
};

// Gives a SatNOGS export CR LF line ends in place. Only text files are rewritten: rewriting
// the LF bytes of a KISS capture would destroy it. The new content replaces the file in one
// step, so a failure never leaves it half-written. A file larger than the readers take is
// not read either.
LineEndsResult NormaliseLineEnds(const QString& path);

}  // namespace skarvel
