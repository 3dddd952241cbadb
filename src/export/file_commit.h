#pragma once

#include "export/export_file.h"
#include "export/text_stream.h"

#include <QString>
#include <QStringList>

#include <string>

namespace skarvel {

// Both write bytes as the whole content of path through a temporary file beside it, which is
// renamed into place only once everything is written and on disk: a failure leaves no
// half-written file, and the temporary file is removed.

// Creates path; fails, replacing nothing, if anything stands at that name by then.
ExportResult WriteNewFile(const QString& path, const std::string& bytes);
// Replaces the regular file at path, keeping its permissions. The rename replaces the name
// itself, never what a link put there meanwhile would point to.
ExportResult ReplaceFile(const QString& path, const std::string& bytes);
// The same for a text written as it is formatted.
ExportResult WriteNewFile(const QString& path, const TextProducer& produce);
ExportResult ReplaceFile(const QString& path, const TextProducer& produce);

// "<path> has been written" ("<a> and <b> have been written" for an export of two files), and
// the failure text "<path> could not be written: <reason>".
ExportResult Written(const QStringList& paths);
ExportResult NotWritten(const QString& path, const QString& reason);

}  // namespace skarvel
