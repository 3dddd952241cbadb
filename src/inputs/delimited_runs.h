#pragma once

#include "inputs/piece_read.h"

#include <QByteArray>
#include <QByteArrayView>

#include <span>

namespace skarvel {

// The runs of bytes of a file between delimiter bytes (the frames between FENDs, the lines of a
// text), front to back, read a piece at a time. A run of at most heldBytes is handed over whole,
// also where it straddles pieces; of a longer one only where it stands, for the reader to take
// it in pieces of its own, so no run makes the memory grow beyond heldBytes and the buffer the
// pieces are read into.
class DelimitedRuns {
public:
    struct Run {
        qint64 start = 0;
        qint64 end = 0;          // the delimiter's place, or the end of the file
        bool delimited = false;  // false for the last run, up to the end of the file
        bool held = false;       // bytes holds the run; false for a run longer than heldBytes
        QByteArrayView bytes;    // valid until the next run is asked for
    };

    DelimitedRuns(PieceRead& file, char delimiter, qsizetype heldBytes, std::span<char> buffer);

    // The next run; false after the last one, and once the file failed (a run it cut short is
    // never given).
    bool Next(Run& run);

private:
    // Keeps what the current run has in the piece before the next piece is read over it.
    void CarryRunOver();

    PieceRead& file_;
    char delimiter_;
    qsizetype heldBytes_;
    std::span<char> buffer_;
    QByteArrayView piece_;
    qint64 pieceStart_ = 0;
    qsizetype runOffset_ = 0;  // where the current run starts in the piece
    qint64 runStart_ = 0;
    QByteArray carried_;  // the current run's bytes from earlier pieces
    bool runTooLong_ = false;
    bool finished_ = false;
};

}  // namespace skarvel
