// skarvel-decoder: the window program.
#include "core/clock.h"
#include "core/product.h"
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
    const skarvel::SystemClock clock;
    const auto program =
        skarvel::StartDecoderWindow(QCoreApplication::applicationDirPath(), clock, skarvel::ExecMessageBox);
    if (!program)
        return EXIT_FAILURE;

    // The user's own settings of the window, apart from conf.ini, which belongs to the station.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Skarvel"_qs, skarvel::ProductTitle.toString());
    skarvel::WindowMemory memory(settings);
    memory.Restore(program->Window(), program->Commands());
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [&] { memory.Save(program->Window(), program->Commands()); });
    program->Window().show();

    // Files named on the command line are read once the window shows, as if dropped on the chart.
    const QStringList files = app.arguments().mid(1);
    QTimer::singleShot(0, &program->Window(), [&program, files] {
        for (const QString& file : files)
            program->Commands().FileDropped(QFileInfo(file).absoluteFilePath());
    });
    return app.exec();
}
