#pragma once

#include <QString>
#include <QStringView>

namespace skarvel {

// What InputPath becomes when a report or the magnetometer files are written before any
// input file was read. They name no input, so no export treats them as one.
inline constexpr QStringView DefaultTlmInputPath = u"skarvel.tlm";
inline constexpr QStringView DefaultMagInputPath = u"skarvel.txt";

// The export file name for an input file: the input's folder, its file name up to the first
// "." (the whole name when it has none), then ending. A folder name never takes part, so
// data.old/pass.kss gives data.old/pass.csv. A name that would be the input file itself gets
// "_beacon" before the ending, so an export never overwrites the file it was read from.
QString OutputName(const QString& inputPath, QStringView ending);

// Whether two paths name one file: the same absolute path, or, for files that exist, the
// same file through links or a case-insensitive file system.
bool SameFile(const QString& first, const QString& second);

}  // namespace skarvel
