// skarvel-decoder: the window program.
#include "core/clock.h"
#include "programs/decoder_command_line.h"
#include "session/stop_signals.h"
#include "ui/decoder_window.h"
#include "ui/window_memory.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

int main(int argc, char* argv[])
{
    // Answered before the window's application exists, so that they need no display.
    if (const std::optional<QString> answer = skarvel::DecoderAnswer(argc, argv)) {
        std::fputs(qPrintable(*answer), stdout);
        return EXIT_SUCCESS;
    }
    QApplication app(argc, argv);
    // SIGINT, SIGTERM and SIGHUP close the windows as the user would, so the window's settings
    // are saved and the program ends with status 0.
    skarvel::StopSignals stop;
    QObject::connect(&stop, &skarvel::StopSignals::Received, &app, &QApplication::closeAllWindows);
    const skarvel::SystemClock clock;
    const auto program =
        skarvel::StartDecoderWindow(QCoreApplication::applicationDirPath(), clock, skarvel::ExecMessageBox);
    if (!program)
        return EXIT_FAILURE;

    const std::unique_ptr<QSettings> settings = skarvel::WindowSettings();
    skarvel::WindowMemory memory(*settings, program->Window(), program->Commands());
    memory.Restore();
    program->Window().show();

    // Files named on the command line are read once the window shows, as if dropped on the chart.
    const QStringList files = app.arguments().mid(1);
    QTimer::singleShot(0, &program->Window(), [&program, files] {
        QStringList paths;
        for (const QString& file : files)
            paths << QFileInfo(file).absoluteFilePath();
        program->Commands().FilesDropped(paths);
    });
    return app.exec();
}
