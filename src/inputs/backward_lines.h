#pragma once

#include "inputs/piece_read.h"

#include <QByteArray>
#include <QByteArrayView>

#include <span>

namespace skarvel {

// The lines of a text file from the last to the first, read a piece at a time from the end. A
// line ends at an LF, a CR right before it belonging to the line end; the last line runs to the
// end of the file (empty after a last LF). A line of at most heldBytes is handed over whole,
// also where it straddles pieces; of a longer one only where it stands, for the reader to take
// it in pieces of its own. Nothing is counted beforehand: the walk ends where the file begins,
// whatever the file became since anyone looked at it.
class BackwardLines {
public:
    struct Line {
        qint64 start = 0;
        qint64 end = 0;  // the line end excluded
        bool held = false;
        QByteArrayView bytes;  // when held; valid until the next line is asked for
    };

    BackwardLines(PieceRead& file, qsizetype heldBytes, std::span<char> buffer);

    // The line before the one given last, the file's last line first; false after the first
    // line, and once the file failed.
    bool Previous(Line& line);

private:
    // The piece that ends at end is read unless the one read holds the byte before end; false
    // when the file failed.
    bool Reach(qint64 end) { return (pieceStart_ < end && end <= pieceEnd_) || ReadPieceEndingAt(end); }
    bool ReadPieceEndingAt(qint64 end);

    PieceRead& file_;
    qsizetype heldBytes_;
    std::span<char> buffer_;
    qint64 pieceStart_ = 0;
    qint64 pieceEnd_ = 0;
    QByteArray held_;  // a held line that straddles pieces
    qint64 next_;      // where the next line's line end starts, or the end of the file
    bool last_ = true;
    bool done_ = false;
};

}  // namespace skarvel
