#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace skarvel {

// The command line the screenshot hands over: "-out png -colors 256 -quiet -D file.bmp".
struct ConverterOptions {
    bool quiet = false;
    bool deleteSource = false;
    QStringList files;
};

// Empty with a reason in error when the arguments are not of that form.
std::optional<ConverterOptions> ParseConverterArguments(const QStringList& arguments, QString& error);

// The picture saved as an indexed PNG beside the BMP, marked as the program's screenshot; the
// BMP removed when asked, once the PNG is whole on disk. Refuses any source that is not a
// .bmp, so it can never delete a file it did not convert; on any failure the BMP is kept.
bool ConvertToPng(const QString& bmpPath, bool deleteSource, QString& error);

QString PngPathFor(const QString& bmpPath);

}  // namespace skarvel
