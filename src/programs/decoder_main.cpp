// skarvel-decoder: the window program.
#include "core/clock.h"
#include "core/product.h"
#include "session/stop_signals.h"
#include "ui/decoder_window.h"
#include "ui/window_memory.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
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

    // The user's own settings of the window, apart from conf.ini, which belongs to the station.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Skarvel"_qs, skarvel::ProductTitle.toString());
    skarvel::WindowMemory memory(settings, program->Window(), program->Commands());
    memory.Restore();
    program->Window().show();

    // Files named on the command line are read once the window shows, as if dropped on the chart.
    const QStringList files = app.arguments().mid(1);
    QTimer::singleShot(0, &program->Window(), [&program, files] {
        for (const QString& file : files)
            program->Commands().FileDropped(QFileInfo(file).absoluteFilePath());
    });
    return app.exec();
}
