#include "app/clock.h"
#include "app/live_link.h"
#include "ui/live_link_controls.h"
#include "ui/main_window.h"
#include "ui/start_up.h"
#include "ui/window_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto window = skarvel::StartMainWindow(QCoreApplication::applicationDirPath(), skarvel::ExecMessageBox);
    if (!window)
        return EXIT_FAILURE;

    // The live link lives as long as the window's state and widgets it uses.
    const skarvel::SystemClock clock;
    skarvel::LiveLink link(window->Configuration(), window->State(), *window, clock);
    const skarvel::LiveLinkControls linkControls(window->LiveLinkControls(), link, [&window] { window->ClearLog(); },
                                                 window->Configuration().TcpAutoConnect);
    skarvel::WindowCommands commands(*window);
    window->show();

    // Files named on the command line are read once the window shows, as if dropped on the chart.
    const QStringList files = app.arguments().mid(1);
    QTimer::singleShot(0, window.get(), [&commands, files] {
        for (const QString& file : files)
            commands.FileDropped(QFileInfo(file).absoluteFilePath());
    });
    return app.exec();
}
