#pragma once

#include "core/channel_catalogue.h"
#include "core/record_tables.h"
#include "export/output_name.h"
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

// The files of skarvel-cli's --mag and --tables after their base, named as the window's exports
// name theirs: base_mmc_mag.csv, base_mpu_mag.csv; base_beacon.csv, base_obc.csv.
QString MagOutputName(const QString& base, Magnetometer magnetometer);
QString TableOutputName(const QString& base, TableKind table);

// Whether two outputs are the same: both standard output, or one file however named.
bool SameOutput(const QString& first, const QString& second);

}  // namespace skarvel
