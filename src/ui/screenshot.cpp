#include "ui/screenshot.h"

#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "export/output_name.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace skarvel {

namespace {

constexpr QStringView ConverterName = u"nconvert";

// Hides the widgets for the lifetime of the object, then puts back what was shown before.
class HiddenWhileCapturing {
public:
    explicit HiddenWhileCapturing(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* widget : widgets) {
            hidden_.push_back({widget, widget->isHidden()});
            widget->hide();
        }
    }
    ~HiddenWhileCapturing()
    {
        for (const auto& [widget, wasHidden] : hidden_)
            widget->setHidden(wasHidden);
    }
    HiddenWhileCapturing(const HiddenWhileCapturing&) = delete;
    HiddenWhileCapturing& operator=(const HiddenWhileCapturing&) = delete;

private:
    std::vector<std::pair<QWidget*, bool>> hidden_;
};

QImage CaptureClientArea(const ScreenshotWidgets& widgets, TelemetrySink& sink)
{
    const HiddenWhileCapturing hidden{widgets.check1, widgets.command1};
    sink.ProcessEvents();
    return widgets.clientArea->grab().toImage();
}

}  // namespace

QString ScreenshotName(const QString& imagePath, const QString& inputPath)
{
    // Only the file name is taken, so no "/" of InputPath reaches the name; those of
    // imagePath are its folders and stay.
    const qsizetype nameStart = std::max(inputPath.lastIndexOf(u'/'), inputPath.lastIndexOf(u'\\')) + 1;
    QString name = imagePath + inputPath.mid(nameStart);
    name.replace(QStringLiteral("csv"), QStringLiteral("bmp"));
    name.replace(QStringLiteral("kss"), QStringLiteral("bmp"));
    if (!name.endsWith(u".bmp") || SameFile(name, inputPath))
        name += u".bmp";
    return name;
}

QString FindConverter()
{
    const QString onPath = QStandardPaths::findExecutable(ConverterName.toString());
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(ConverterName.toString(), {QCoreApplication::applicationDirPath()});
}

void TakeScreenshot(const ScreenshotWidgets& widgets, const QString& imagePath, ProgramState& state,
                    TelemetrySink& sink, const ConverterAccess& converter)
{
    const QImage picture = CaptureClientArea(widgets, sink);
    if (state.InputPath.isEmpty())
        state.InputPath = DefaultScreenshotInputPath.toString();
    const QString bmp = ScreenshotName(imagePath, state.InputPath);
    QImageWriter writer(bmp, "bmp");
    if (!writer.write(picture)) {
        sink.SetStatus(bmp + QStringLiteral(" could not be saved: ") + writer.errorString());
        return;
    }
    sink.SetStatus(bmp + QStringLiteral(" saved"));

    // A list of arguments, never a command line: a name with spaces stays one argument.
    const QStringList arguments{QStringLiteral("-out"), QStringLiteral("png"), QStringLiteral("-colors"),
                                QStringLiteral("256"), QStringLiteral("-quiet"), QStringLiteral("-D"), bmp};
    const QString program = converter.findConverter();
    if (program.isEmpty() || !QProcess::startDetached(program, arguments)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), QStringLiteral("nconvert.exe not found"),
                        QMessageBox::Ok, widgets.clientArea->window());
        converter.runMessageBox(box);
        return;
    }
    sink.SetStatus(QString(bmp).replace(QStringLiteral("bmp"), QStringLiteral("png"))
                   + QStringLiteral(" converted and saved"));
}

}  // namespace skarvel
