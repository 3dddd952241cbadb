// Pictures of limits in the window for a person to look at: a record of the sample pass with
// channels in yellow and in red, on the beacon page, the OBC page and the "Limits" page, with
// the chart of a channel marking its records outside its limits; in the light or the dark
// theme. Run it under a virtual X server:
//   limits_screenshots CAPTURE OUTPUT_FOLDER light|dark
#include "session/session.h"
#include "ui/main_window.h"
#include "ui/record_navigator.h"
#include "ui/window_commands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Limits that the pass's third records cross: red and yellow on both pages.
constexpr char PictureLimits[] = R"([MCU Voltage]
yellow_high = 3305
red_high = 3315

[Auxiliary Voltage]
red_low = 7000
yellow_low = 7600

[PA Temp]
yellow_high = 35
red_high = 45

[OBC Temp]
yellow_high = 12
red_high = 20

[Solar Temp X+]
yellow_high = 25
red_high = 30
)";

// A dark desktop theme as a dark Fusion palette gives it.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    for (const auto& [role, colour] : {std::pair{QPalette::Window, window},
                                       {QPalette::WindowText, text},
                                       {QPalette::Base, base},
                                       {QPalette::AlternateBase, window},
                                       {QPalette::Text, text},
                                       {QPalette::Button, window},
                                       {QPalette::ButtonText, text},
                                       {QPalette::ToolTipBase, base},
                                       {QPalette::ToolTipText, text},
                                       {QPalette::Highlight, QColor(42, 130, 218)},
                                       {QPalette::HighlightedText, QColor(Qt::black)}})
        dark.setColor(role, colour);
    return dark;
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace skarvel;
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4 || (arguments[3] != u"light"_qs && arguments[3] != u"dark"_qs)) {
        QTextStream(stderr) << "usage: limits_screenshots CAPTURE OUTPUT_FOLDER light|dark\n";
        return 2;
    }
    const QString theme = arguments[3];
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_qs));
    if (theme == u"dark"_qs)
        QApplication::setPalette(DarkPalette());

    QTemporaryDir folder;
    QFile limits(folder.filePath(u"limits.ini"_qs));
    if (!limits.open(QIODevice::WriteOnly) || limits.write(PictureLimits) < 0 || !limits.flush()) {
        QTextStream(stderr) << "cannot write " << limits.fileName() << '\n';
        return 1;
    }
    Config config;
    config.LimitsPath = limits.fileName();
    Session session(config);
    MainWindow window(session);
    WindowCommands commands(window);
    window.FillChannelCatalogue();
    window.resize(1280, 900);
    window.show();
    const QString capture = arguments[1];
    commands.Seams().openFiles = [capture](QWidget*, const QString&, const QString&) { return QStringList{capture}; };
    window.Menus().openKissFile->trigger();
    while (session.Load().Running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const QDir output(arguments[2]);
    auto* pages = window.findChild<QTabWidget*>(u"SSTab1"_qs);
    const auto shoot = [&](int page, const QString& name) {
        pages->setCurrentIndex(page);
        window.Navigator().ShowRecordNumber(3);
        QApplication::processEvents();
        window.grab().save(output.filePath(u"limits_%1_%2.png"_qs.arg(name, theme)));
    };
    window.Navigator().ChannelClicked(3, false);
    shoot(0, u"beacon"_qs);
    window.Navigator().ChannelClicked(FirstObcChannel + 1, false);
    shoot(1, u"obc"_qs);
    window.Navigator().ChannelClicked(3, false);
    shoot(3, u"page"_qs);
    return 0;
}
