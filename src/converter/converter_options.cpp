#include "converter/converter_options.h"

#include "core/product.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace skarvel {

std::optional<ConverterOptions> ParseConverterArguments(const QStringList& arguments, QString& error)
{
    ConverterOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "-out") {
            if (!hasValue || arguments[++i].compare("png", Qt::CaseInsensitive) != 0) {
                error = "only \"-out png\" is supported";
                return std::nullopt;
            }
        } else if (argument == "-colors") {
            if (!hasValue || arguments[++i] != "256") {
                error = "only \"-colors 256\" is supported";
                return std::nullopt;
            }
        } else if (argument == "-quiet") {
            options.quiet = true;
        } else if (argument == "-D") {
            options.deleteSource = true;
        } else if (argument.startsWith('-')) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            options.files.append(argument);
        }
    }
    if (options.files.isEmpty()) {
        error = "no input file";
        return std::nullopt;
    }
    return options;
}

QString PngPathFor(const QString& bmpPath)
{
    return bmpPath.left(bmpPath.size() - 3) + "png";
}

bool ConvertToPng(const QString& bmpPath, bool deleteSource, QString& error)
{
    if (!bmpPath.endsWith(".bmp", Qt::CaseInsensitive)) {
        error = bmpPath + ": not a .bmp file";
        return false;
    }
    QImage image(bmpPath, "BMP");
    if (image.isNull()) {
        error = bmpPath + ": cannot read the picture";
        return false;
    }
    // An 8-bit palette holds at most 256 colours.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    // Marks the picture as the program's own, so a later screenshot may replace it.
    indexed.setText(ScreenshotSoftwareKey.toString(), ProductTitle.toString());
    const QString pngPath = PngPathFor(bmpPath);
    if (QFileInfo(pngPath).isDir()) {
        error = pngPath + ": a folder of that name is in the way";
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(indexed)) {
        error = pngPath + ": cannot make the picture: " + writer.errorString();
        return false;
    }
    // Written beside the PNG and renamed in at the end, every write checked: a full disk
    // leaves no truncated picture, and the BMP is kept. Unbuffered, since a write that fails
    // only when a buffer is flushed at the end would not stop the rename.
    QSaveFile output(pngPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || output.write(png) != png.size()
        || !output.commit()) {
        error = pngPath + ": cannot write the picture: " + output.errorString();
        return false;
    }
    if (deleteSource && !QFile::remove(bmpPath)) {
        error = bmpPath + ": converted, but cannot be removed";
        return false;
    }
    return true;
}

}  // namespace skarvel
