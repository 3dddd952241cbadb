#pragma once

#include "export/text_stream.h"

#include <QString>
#include <QStringList>

#include <string>

namespace skarvel {

// Writes an output of skarvel-cli where its user points it. "-" is standard output. A device
// or a named pipe (/dev/null, /dev/stdout, a FIFO) is written as it stands and stays what it
// is. A symbolic link is followed to its target, which is replaced in one step in its own
// folder, so the link stays a link. A regular file, or none, is replaced in one step through a
// temporary file beside it. Empty on success, else why not, naming the output.
QString WriteCliOutput(const QString& path, const std::string& bytes);
// The same for a text written as it is formatted, never whole in memory.
QString WriteCliOutput(const QString& path, const TextProducer& produce);

// Whether two outputs are the same: both standard output, or one file however named.
bool SameOutput(const QString& first, const QString& second);

}  // namespace skarvel
