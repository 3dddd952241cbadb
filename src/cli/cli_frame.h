#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace skarvel {

struct OneFrame;

// The lines of a decoded frame's table as a TLM report writes them, "Caption: value unit" (no
// blank at the end of a channel without a unit), with the record view's number texts in the
// locale; an OBC record's on-board time is its "Timestamp Loc.: " line.
QStringList FrameLines(const OneFrame& frame, const QLocale& locale);

// --frame: decodes text, or with "-" every line of standard input that is not blank, and prints
// each frame's lines to standard output as it goes, an empty line between two frames. A text
// that is no frame of the satellite is named on standard error with the reason (with its line
// number when read from standard input), and the others are still decoded. A line longer than
// any frame's text is skipped as it streams, never held whole, and named. Returns the exit
// status: 0, or 1 when a text was refused or standard output could not be written.
int RunFrameDecoding(const QString& text, const QLocale& locale);

}  // namespace skarvel
