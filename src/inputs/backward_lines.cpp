/*
 * Walks a file's lines backward through one reusable buffer: Previous searches back for the LF
 * before where the last line began, calling Reach to load earlier pieces as the search crosses
 * them, and ReadPieceEndingAt fills the buffer with the bytes just before a position.
 */
#include "inputs/backward_lines.h"

#include "core/byte_scan.h"

#include <algorithm>

namespace skarvel {

BackwardLines::BackwardLines(PieceRead& file, qsizetype heldBytes, std::span<char> buffer)
    : file_(file), heldBytes_(heldBytes), buffer_(buffer), next_(file.Size())
{
}

bool BackwardLines::Previous(Line& line)
{
    if (done_ || file_.Failed())
        return false;
    const qint64 end = next_;
    qint64 contentEnd = end;
    // Only lines before the last end in an LF at end; the CR check needs the byte before that LF
    // loaded.
    if (!last_ && end > 0) {
        if (!Reach(end))
            return false;
        if (buffer_[end - 1 - pieceStart_] == '\r')
            --contentEnd;
    }
    qint64 lf = -1;
    for (qint64 before = end; before > 0 && lf < 0; before = pieceStart_) {
        if (!Reach(before))
            return false;
        const qsizetype found =
            LastIndexBefore(QByteArrayView(buffer_.data(), pieceEnd_ - pieceStart_), '\n', before - pieceStart_);
        if (found >= 0)
            lf = pieceStart_ + found;
    }
    // When no LF was found, lf is -1, so the line starts at 0 and is the file's first line.
    line.start = lf + 1;
    line.end = contentEnd;
    const qint64 length = line.end - line.start;
    line.held = length <= heldBytes_;
    line.bytes = {};
    if (line.held && line.start >= pieceStart_ && line.end <= pieceEnd_) {
        line.bytes = QByteArrayView(buffer_.data() + (line.start - pieceStart_), length);
    } else if (line.held) {
        // A short line cut by a piece boundary is read again, whole, into held_.
        held_.resize(length);
        if (file_.Read(line.start, std::span<char>(held_.data(), held_.size())).size() < length)
            return false;
        line.bytes = held_;
    }
    next_ = lf;
    last_ = false;
    done_ = lf < 0;
    return true;
}

bool BackwardLines::ReadPieceEndingAt(qint64 end)
{
    const qint64 start = std::max<qint64>(0, end - static_cast<qint64>(buffer_.size()));
    const auto wanted = static_cast<qsizetype>(end - start);
    // A piece read short is no piece: its bytes would not meet those read after it.
    if (file_.Read(start, buffer_.first(static_cast<size_t>(wanted))).size() < wanted)
        return false;
    pieceStart_ = start;
    pieceEnd_ = end;
    return true;
}

}  // namespace skarvel
