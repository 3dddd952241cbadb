#pragma once

#include "core/channel_catalogue.h"
#include "export/export_file.h"
#include "export/text_stream.h"

#include <QLocale>
#include <QString>

#include <string>

namespace skarvel {

class RecordSequence;
class RecordTables;

// Compass direction in degrees (0 to below 360) of a field with components x and y, with
// pi taken as 3.141592654. When x and y are both 0 there is no direction: previous is kept.
double MagDirection(double x, double y, double previous);

// The files of the MMC and the MPU magnetometer: a header, then per OBC record its time stamp,
// x, y, z, total field and direction. One running direction serves both files, starting at 0
// with the MMC file: a record without x and y repeats the direction of the line before it. A
// channel the frame did not fill is 0.
struct MagFilesText {
    std::string Mmc;
    std::string Mpu;
};
MagFilesText MagFilesTexts(const RecordTables& tables, const QLocale& locale);
// One of the two files into a stream. The MPU file's running direction starts at the one the
// MMC file ends with, found by a walk of the records of its own without writing that file, so
// the two can be written side by side. Marks the stream failed when the records could not all
// be read.
void WriteMagFile(const RecordSequence& records, Magnetometer magnetometer, const QLocale& locale, TextStream& stream);

// The ending of a magnetometer's file after the base name: "_mmc_mag.csv" or "_mpu_mag.csv".
QString MagFileEnding(Magnetometer magnetometer);

// Whether a file has the magnetometer files' shape: their header line, then lines of six
// fields, each line ended by CR LF. An earlier "Write Mag File" wrote it.
bool IsMagFile(const QString& path);

// "Write Mag File": base_mmc_mag.csv and base_mpu_mag.csv named after namedAfter. Never over a
// file that is not an earlier magnetometer file: then both names gain "_2", "_3", ... after the
// base. Stops at the first file that cannot be written; the status names both files.
ExportResult WriteMagFiles(const QString& namedAfter, const RecordTables& tables, const QLocale& locale);

}  // namespace skarvel
