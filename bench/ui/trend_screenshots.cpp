// Pictures of the trend for a person to look at: the window with the whole of an archive open
// as a range and the trend of a channel over it, then zoomed to one pass, and the range dialog,
// each as a PNG. Run it under a virtual X server at 100 % and 200 % scale (QT_SCALE_FACTOR=2)
// to see that nothing is cut or overlaps.
//   trend_screenshots ARCHIVE OUTPUT_FOLDER
#include "archive_window.h"

#include "ui/archive_range_dialog.h"
#include "ui/record_navigator.h"
#include "ui/trend_chart.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>


int main(int argc, char* argv[])
{
    using namespace skarvel;
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: trend_screenshots ARCHIVE OUTPUT_FOLDER\n";
        return 2;
    }
    const QString archive = arguments[1];
    const QDir output(arguments[2]);
    QString problem;
    const std::unique_ptr<ArchiveView> counting = ArchiveView::Open(archive, problem);
    if (!counting) {
        QTextStream(stderr) << problem << '\n';
        return 1;
    }
    const RangeTallies tallies = counting->Tally({}).value();
    ArchiveWindow shown(archive);
    MainWindow& window = shown.window;
    // The CPU's temperature above the OBC's, chosen as a user chooses them.
    window.Navigator().ChannelClicked(5, false);
    window.ChartArea().ChooseStacking(true);
    window.Navigator().ChannelClicked(FirstObcChannel + 1, false);
    const qreal scale = window.devicePixelRatioF();
    const QString suffix = QStringLiteral("_%1.png").arg(qRound(scale * 100));
    const auto shoot = [&](const QString& name) {
        QApplication::processEvents();
        window.grab().save(output.filePath(name + suffix));
    };
    shoot(u"trend_two_years"_qs);
    // The last pass: a quarter of an hour.
    TrendChart& trend = window.ChartArea().Trend();
    const UtcMilliseconds passStart = tallies[0].last - 15 * 60'000;
    trend.SetVisible(passStart - 2 * 60'000, tallies[0].last + 2 * 60'000);
    shoot(u"trend_one_pass"_qs);
    // The range dialog, counting the last 30 days of the archive.
    ArchiveRangeDialog dialog(&window, archive, tallies[0].last, [] { return QString(); });
    dialog.ChooseLast(30 * 24);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(output.filePath(u"range_dialog"_qs + suffix));
    return 0;
}
