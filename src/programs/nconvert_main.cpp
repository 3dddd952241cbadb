// nconvert: turns the window's BMP screenshot into a 256-colour PNG beside it.
#include "converter/converter_options.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // Offscreen: a converter needs no display, and may run on a station without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QString error;
    const auto options = skarvel::ParseConverterArguments(app.arguments().mid(1), error);
    if (!options) {
        err << "nconvert: " << error << "\nusage: nconvert -out png -colors 256 [-quiet] [-D] FILE.bmp...\n";
        return 2;
    }
    int status = 0;
    for (const QString& file : options->files) {
        if (!skarvel::ConvertToPng(file, options->deleteSource, error)) {
            err << "nconvert: " << error << '\n';
            status = 1;
        } else if (!options->quiet) {
            QTextStream(stdout) << skarvel::PngPathFor(file) << '\n';
        }
    }
    return status;
}
