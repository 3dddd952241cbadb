#include "ui/window_memory.h"

#include "commands_test_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>

#include <qcustomplot.h>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

namespace {

// The first named control that cannot be brought into view at the window's size, with the
// reason; empty when every control can. A control inside a scroll area counts as reachable
// when the area's view stands inside the window and its scroll bars reach the whole control.
QString UnreachableControl(QMainWindow& window)
{
    auto* pages = Control<QTabWidget>(window, u"SSTab1"_qs);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisible() || control->objectName().startsWith(u"qt_"_qs))
                continue;
            QScrollArea* area = nullptr;
            for (QWidget* up = control->parentWidget(); up && !area; up = up->parentWidget())
                area = qobject_cast<QScrollArea*>(up);
            const QString where = control->objectName() + u" on page "_qs + QString::number(page);
            if (!area) {
                if (!window.rect().contains(QRect(control->mapTo(&window, QPoint()), control->size())))
                    return where + u" lies outside the window"_qs;
                continue;
            }
            const QWidget* view = area->viewport();
            if (!window.rect().contains(QRect(view->mapTo(&window, QPoint()), view->size())))
                return where + u": its scroll area lies outside the window"_qs;
            const QSize hidden = area->widget()->size() - view->size();
            if (area->horizontalScrollBar()->maximum() < hidden.width()
                || area->verticalScrollBar()->maximum() < hidden.height())
                return where + u": the scroll bars do not reach the whole grid"_qs;
            if (!area->widget()->rect().contains(QRect(control->mapTo(area->widget(), QPoint()), control->size()))
                || control->width() > view->width() || control->height() > view->height())
                return where + u" cannot be scrolled wholly into view"_qs;
        }
    }
    return {};
}

}  // namespace

// The window's layout at sizes from small to large, and what it keeps between runs.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void SmallWindowKeepsEveryControlReachable()
    {
        CommandsWindow w;
        const QSize smallest = w.Window().minimumSizeHint().expandedTo(w.Window().minimumSize());
        QVERIFY2(smallest.width() <= 700 && smallest.height() <= 500,
                 qPrintable(u"smallest %1 x %2"_qs.arg(smallest.width()).arg(smallest.height())));
        w.Window().resize(700, 500);
        QCoreApplication::processEvents();
        QCOMPARE(w.Window().size(), QSize(700, 500));
        QCOMPARE(UnreachableControl(w.Window()), QString());
    }

    // The chart takes the extra room; the pages of channels keep their height.
    void ExtraRoomGoesToTheChart()
    {
        CommandsWindow w;
        auto* plot = Control<QCustomPlot>(w.Window(), u"MSChart1"_qs);
        auto* pages = Control<QTabWidget>(w.Window(), u"SSTab1"_qs);
        auto* firstBox = Control<QWidget>(w.Window(), u"Text1_0"_qs);
        auto* lastBox = Control<QWidget>(w.Window(), u"Text1_28"_qs);
        const auto boxSpacing = [&] { return lastBox->mapTo(pages, QPoint()) - firstBox->mapTo(pages, QPoint()); };

        w.Window().resize(734, 688);
        QCoreApplication::processEvents();
        const QSize chartBefore = plot->size();
        const int pagesBefore = pages->height();
        const QPoint spacingBefore = boxSpacing();

        QVERIFY(w.Window().maximumWidth() >= 1400 && w.Window().maximumHeight() >= 1000);
        w.Window().resize(1400, 1000);
        QCoreApplication::processEvents();
        QCOMPARE(w.Window().size(), QSize(1400, 1000));
        QVERIFY(plot->width() > chartBefore.width() + 500);
        QVERIFY(plot->height() > chartBefore.height() + 250);
        QCOMPARE(pages->height(), pagesBefore);
        QCOMPARE(boxSpacing(), spacingBefore);
        QCOMPARE(UnreachableControl(w.Window()), QString());
    }

    void SizeBarsAndFolderAreKeptBetweenRuns()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(u"window.ini"_qs), QSettings::IniFormat);
        const QString captures = folder.filePath(u"captures"_qs);
        const QString capture = test::WriteFile(folder, u"captures/pass.kss"_qs, test::Capture(2, 2));
        {
            CommandsWindow first;
            first.Window().resize(720, 540);
            first.Window().ChooseBars(false);
            first.choices = {{capture}};
            first.Trigger(u"MnuOpenKISSFile");
            QCOMPARE(first.commands.LastFolder(), captures);
            WindowMemory(settings).Save(first.Window(), first.commands);
        }
        CommandsWindow second;
        QVERIFY(second.Window().BarsChosen());
        WindowMemory(settings).Restore(second.Window(), second.commands);
        QCOMPARE(second.Window().size(), QSize(720, 540));
        QVERIFY(!second.Window().BarsChosen());
        second.Trigger(u"MnuOpenKISSFile");
        QCOMPARE(second.dialogFolders, QStringList{captures});
    }

    // A window kept on a screen unplugged since, or larger than the screen, is brought onto it.
    void WindowOffTheScreenIsBroughtOntoIt()
    {
        CommandsWindow w;
        const QRect room = w.Window().screen()->availableGeometry();
        for (const QPoint away : {QPoint(room.right() + 5000, room.bottom() + 5000), QPoint(-9000, -9000)}) {
            w.Window().move(away);
            KeepOnScreen(w.Window());
            QVERIFY(room.contains(w.Window().frameGeometry()));
        }
        w.Window().resize(room.size() + QSize(400, 400));
        KeepOnScreen(w.Window());
        QVERIFY(room.contains(w.Window().frameGeometry()));
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::WindowLayoutTest)
#include "window_layout_test.moc"
