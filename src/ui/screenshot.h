#pragma once

#include "ui/message_box.h"

#include <QString>
#include <QStringView>

#include <functional>

class QWidget;

namespace skarvel {

class Session;
class Feedback;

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

// The screenshot button ("S"): the client area without the two controls saved as a BMP in the
// settings' image folder, named by the session, then handed to the converter, which turns it into a PNG and removes it.
// The status line tells the BMP saved (or why not, a partly written BMP removed), and once the
// converter has ended, the PNG or why there is none; a converter that is missing or cannot be
// started is reported in a message box.
void TakeScreenshot(const ScreenshotWidgets& widgets, Session& session, Feedback& sink,
                    const ConverterAccess& converter);

}  // namespace skarvel
