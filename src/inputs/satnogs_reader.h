#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// Reads a SatNOGS export (one "time stamp|hex frame" per line), drops repeated lines and
// hands every frame line to the two decoders, last line of the file first. Lines may end
// in CR LF or LF alone; the file is never modified. A file that cannot be read, or is larger
// than InputFileLimit, counts as empty, and the log names it and the reason.
void ReadSatnogsCsv(const QString& path, ProgramState& state, TelemetrySink& sink);

// Lines 1..U of lines (line 0 is dropped) without a line equal to the one kept just before
// it; the result's element 0 is line 1. progress sees every line number i from 2 to U.
// Empty when lines has fewer than two lines: the caller then keeps its list.
std::optional<std::vector<QByteArrayView>> RemoveConsecutiveDuplicates(
    const std::vector<QByteArrayView>& lines, const std::function<void(int)>& progress);

// The lines of a text: each ends at an LF, a CR right before it belonging to the line end.
// An empty text has no lines; a text ending in a line end has an empty last line.
std::vector<QByteArrayView> SplitLines(QByteArrayView text);

}  // namespace skarvel
