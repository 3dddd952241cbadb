#pragma once

#include "ui/message_box.h"

#include <QString>
#include <QStringView>

#include <functional>

class QWidget;

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// The BMP file of a screenshot: imagePath, then the file name of inputPath with every "csv"
// and "kss" of the whole text turned into "bmp"; ".bmp" is appended when it does not end so.
// The screenshot takes "_2", "_3", ... after the name's stem where a file that is not an
// earlier screenshot of ours (or the input itself) stands at the BMP's or the PNG's name, so
// it never writes over a file of the user's and the converter never removes one.
QString ScreenshotName(const QString& imagePath, const QString& inputPath);

// nconvert on the search path, else beside this program; empty when there is none.
QString FindConverter();

struct ScreenshotWidgets {
    QWidget* clientArea;        // what the picture shows
    QWidget* chartToggles;      // left out of the picture
    QWidget* screenshotButton;  // the button itself, left out too
};

// What the screenshot reaches outside the window; tests replace it.
struct ConverterAccess {
    std::function<QString()> findConverter;
    MessageBoxRunner runMessageBox;
};

// The screenshot button ("S"): the client area without the two controls saved as a BMP
// in imagePath, then handed to the converter, which turns it into a PNG and removes it.
// The status line tells the BMP saved (or why not, a partly written BMP removed), and once the
// converter has ended, the PNG or why there is none; a converter that is missing or cannot be
// started is reported in a message box.
void TakeScreenshot(const ScreenshotWidgets& widgets, const QString& imagePath, ProgramState& state,
                    TelemetrySink& sink, const ConverterAccess& converter);

}  // namespace skarvel
