#include "ui/screenshot.h"

#include "core/feedback.h"
#include "core/product.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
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
constexpr QStringView BmpEnding = u".bmp";
constexpr QStringView ConverterMessagePrefix = u"nconvert: ";

// A BMP at the name is never ours to replace: the converter removes each one it converts.
bool NeverOwnBmp(const QString&)
{
    return false;
}

bool IsOwnScreenshot(const QString& path)
{
    QImageReader reader(path, "png");
    return reader.canRead() && reader.text(ScreenshotSoftwareKey.toString()) == ProductTitle;
}

constexpr ExportFileKind ScreenshotFiles[] = {{BmpEnding, NeverOwnBmp}, {u".png", IsOwnScreenshot}};

// Saves picture as a new BMP file; a file that could not be written whole is removed.
QString SaveNewBmp(const QImage& picture, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    QImageWriter writer(&file, "bmp");
    if (writer.write(picture) && file.flush())
        return {};
    const QString problem = writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
    // Closed first: QFile removes no file whose last bytes it failed to write out.
    file.close();
    QFile::remove(path);
    return problem;
}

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

QImage CaptureClientArea(const ScreenshotWidgets& widgets)
{
    const HiddenWhileCapturing hidden{widgets.chartToggles, widgets.screenshotButton};
    // The hidden widgets' layout and the log's waiting lines come with the next turn of events;
    // a click waiting meanwhile must not start a command in the middle of the capture.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return widgets.clientArea->grab().toImage();
}

}  // namespace

QString FindConverter()
{
    const QString onPath = QStandardPaths::findExecutable(ConverterName.toString());
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(ConverterName.toString(), {QCoreApplication::applicationDirPath()});
}

void TakeScreenshot(const ScreenshotWidgets& widgets, Session& session, Feedback& sink,
                    const ConverterAccess& converter)
{
    const QImage picture = CaptureClientArea(widgets);
    const ScreenshotTarget chosen = session.ScreenshotBase(ScreenshotFiles);
    if (!chosen.base) {
        sink.SetStatus(chosen.named + QStringLiteral(" could not be saved: every name for it is taken by other files"));
        return;
    }
    const QString bmp = *chosen.base + BmpEnding.toString();
    if (const QString problem = SaveNewBmp(picture, bmp); !problem.isEmpty()) {
        sink.SetStatus(bmp + QStringLiteral(" could not be saved: ") + problem);
        return;
    }
    sink.SetStatus(bmp + QStringLiteral(" saved"));

    // A list of arguments, never a command line: a name with spaces stays one argument.
    const QStringList arguments{QStringLiteral("-out"),
                                QStringLiteral("png"),
                                QStringLiteral("-colors"),
                                QStringLiteral("256"),
                                QStringLiteral("-quiet"),
                                QStringLiteral("-D"),
                                bmp};
    const QString program = converter.findConverter();
    // The converter runs on its own; the status line tells how it ended. It belongs to the
    // window, so it goes with it.
    auto* process = new QProcess(widgets.clientArea);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (program.isEmpty() || (process->start(program, arguments), !process->waitForStarted())) {
        delete process;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), QStringLiteral("nconvert.exe not found"),
                        QMessageBox::Ok, widgets.clientArea->window());
        converter.runMessageBox(box);
        return;
    }
    const QString png = *chosen.base + QStringLiteral(".png");
    const auto ended = [process, png, bmp, &sink](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0) {
            sink.SetStatus(png + QStringLiteral(" converted and saved"));
        } else {
            // The converter's own message, without what libraries it uses may have printed.
            QString reason = QStringLiteral("the converter failed");
            for (const QString& line : QString::fromLocal8Bit(process->readAllStandardError()).split(u'\n')) {
                if (line.startsWith(ConverterMessagePrefix)) {
                    reason = line.mid(ConverterMessagePrefix.size()).trimmed();
                    break;
                }
            }
            sink.SetStatus(png + QStringLiteral(" could not be made (") + reason + QStringLiteral("); ") + bmp
                           + QStringLiteral(" is kept"));
        }
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, ended);
}

}  // namespace skarvel
