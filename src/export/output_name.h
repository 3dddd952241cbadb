#pragma once

#include <QString>
#include <QStringView>

namespace skarvel {

// What the exports are named after when no input file was read: the default of the first one
// written so, a report, the magnetometer files or a screenshot, which the later ones keep. They
// name no input, so no export treats them as one.
inline constexpr QStringView DefaultTlmInputPath = u"skarvel.tlm";
inline constexpr QStringView DefaultMagInputPath = u"skarvel.txt";
inline constexpr QStringView DefaultScreenshotInputPath = u"quorrel_screenshot.bmp";

// Whether inputPath is one of the defaults above rather than a file that was read.
bool IsDefaultInputPath(const QString& inputPath);

// The BMP file of a screenshot: imagePath, then the file name of namedAfter with every "csv"
// and "kss" of the whole text turned into "bmp"; ".bmp" is appended when it does not end so.
QString ScreenshotName(const QString& imagePath, const QString& namedAfter);

// The base of the export file names for an input file: the input's folder and its file name
// up to the first "." (the whole name when it has none). A folder name never takes part, so
// data.old/pass.kss gives data.old/pass.
QString OutputBase(const QString& inputPath);

// Whether two paths name one file: the same absolute path, or, for files that exist, the
// same file through links or a case-insensitive file system.
bool SameFile(const QString& first, const QString& second);

}  // namespace skarvel
