/*
 * Tests the main window's layout at small and large sizes, and the settings it keeps between runs,
 * by driving a CommandsWindow. UnreachableControl steps through every page of the SSTab1 tabs. It
 * checks each named, visible control against either the window's rectangle or its enclosing scroll
 * area. GeometryText builds a kept geometry byte array for WindowMemory to restore, and OnAScreen
 * judges where the restored window lands. Each slot builds its own window, so tests share nothing
 * except the temporary settings files they create themselves.
 */
#include "ui/window_memory.h"

#include "commands_test_support.h"
#include "ui/chart_frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <limits>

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
        // Each page is made current and pending events are processed, so its controls are shown
        // and laid out before their positions are read; controls of other pages fail isVisible and
        // are skipped.
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget* control : window.findChildren<QWidget*>()) {
            // Only the form's named controls are checked: unnamed ones, hidden ones and Qt's
            // internal qt_-prefixed children are passed over.
            if (control->objectName().isEmpty() || !control->isVisible() || control->objectName().startsWith(u"qt_"_qs))
                continue;
            QScrollArea* area = nullptr;
            // The nearest enclosing scroll area, if there is one, decides which of the two checks
            // below applies.
            for (QWidget* up = control->parentWidget(); up && !area; up = up->parentWidget())
                area = qobject_cast<QScrollArea*>(up);
            const QString where = control->objectName() + u" on page "_qs + QString::number(page);
            if (!area) {
                // Without a scroll area, the control's rectangle, mapped into window coordinates,
                // must lie wholly inside the window.
                if (!window.rect().contains(QRect(control->mapTo(&window, QPoint()), control->size())))
                    return where + u" lies outside the window"_qs;
                continue;
            }
            const QWidget* view = area->viewport();
            if (!window.rect().contains(QRect(view->mapTo(&window, QPoint()), view->size())))
                return where + u": its scroll area lies outside the window"_qs;
            // How far the scrolled widget exceeds its viewport; for example, a 900-wide grid in a
            // 600-wide view needs a horizontal maximum of at least 300.
            const QSize hidden = area->widget()->size() - view->size();
            if (area->horizontalScrollBar()->maximum() < hidden.width()
                || area->verticalScrollBar()->maximum() < hidden.height())
                return where + u": the scroll bars do not reach the whole grid"_qs;
            // The control must sit inside the scrolled widget and be no larger than the viewport,
            // or no scroll position can show all of it.
            if (!area->widget()->rect().contains(QRect(control->mapTo(area->widget(), QPoint()), control->size()))
                || control->width() > view->width() || control->height() > view->height())
                return where + u" cannot be scrolled wholly into view"_qs;
        }
    }
    // An empty string means every control on every page passed.
    return {};
}

// A kept geometry as the window saves it, with the values a test chooses: the frame and the
// window's own rectangle as left, top, right, bottom.
QByteArray GeometryText(const std::array<qint32, 4>& frame, const std::array<qint32, 4>& window, bool maximised)
{
    QByteArray text;
    QDataStream stream(&text, QIODevice::WriteOnly);
    // The stream version is fixed, so the integers are encoded the same way whatever the default
    // version is.
    stream.setVersion(QDataStream::Qt_4_0);
    const auto rectangle = [&stream](const std::array<qint32, 4>& r) { stream << r[0] << r[1] << r[2] << r[3]; };
    // The header values come first, then the frame rectangle, the normal rectangle, the flags and
    // the rectangle once more, each in a fixed order.
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0);
    rectangle(frame);
    rectangle(window);  // the size and place before a maximised window was maximised
    // Between the rectangles go a 32-bit zero, the maximised flag as one byte, a zero byte and the
    // fixed value 800.
    stream << qint32(0) << quint8(maximised) << quint8(0) << qint32(800);
    rectangle(window);
    return text;
}

// Whether some screen holds the whole window.
bool OnAScreen(const QWidget& window)
{
    // The window counts as on a screen only when a single screen's available area contains its
    // whole frame; a window straddling two screens fails.
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->availableGeometry().contains(window.frameGeometry());
    });
}

// The close button of the window's frame, as the window manager hands it on.
void CloseByItsButton(QWidget& window)
{
    // The event is sent to the native QWindow rather than the widget, as the frame's button
    // delivers it.
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

}  // namespace

// The window's layout at sizes from small to large, and what it keeps between runs.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void SmallWindowKeepsEveryControlReachable()
    {
        CommandsWindow w;
        // The smallest size the window allows, from its hint and its minimum, must fit 700 by 500;
        // otherwise the resize would be clamped and the size comparison would fail less clearly.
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
        // The offset from the first value box to the last, in the tab widget's coordinates; if it
        // is unchanged, the grid was not stretched.
        const auto boxSpacing = [&] { return lastBox->mapTo(pages, QPoint()) - firstBox->mapTo(pages, QPoint()); };

        // A starting size first; the larger size must give the chart more than 500 by 250 extra
        // pixels while the pages' height and box spacing stay the same.
        w.Window().resize(734, 688);
        QCoreApplication::processEvents();
        const QSize chartBefore = plot->size();
        const int pagesBefore = pages->height();
        const QPoint spacingBefore = boxSpacing();

        // This is checked first, so the size comparison below cannot fail because of a
        // maximum-size clamp.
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

    void SizeBarsTimeAxisFolderAndRangeArchiveAreKeptWhenTheWindowCloses()
    {
        // Settings go to an INI file in a temporary folder, so the second window reads exactly
        // what the first one wrote and nothing else.
        QTemporaryDir folder;
        QSettings settings(folder.filePath(u"window.ini"_qs), QSettings::IniFormat);
        const QString captures = folder.filePath(u"captures"_qs);
        const QString capture = test::WriteFile(folder, u"captures/pass.kss"_qs, test::Capture(2, 2));
        {
            CommandsWindow first;
            // The memory object outlives the close inside this block, so closing by the frame's
            // button is what has to store the settings.
            WindowMemory memory(settings, first.Window(), first.commands);
            first.Window().resize(720, 540);
            first.Window().ChartArea().ChooseBars(false);
            first.Window().ChartArea().ChooseTimeAxis(true);
            // choices answers the file dialog; opening this capture makes the captures folder the
            // last folder used.
            first.choices = {{capture}};
            first.Trigger(u"MnuOpenKISSFile");
            QCOMPARE(first.commands.LastFolder(), captures);
            // An archive chosen in the range dialog, though it cannot be read.
            first.rangeChoice = ArchiveRangeChoice{folder.filePath(u"other.sqlite"_qs), {0, 1}};
            first.Trigger(u"MnuOpenArchiveRange");
            CloseByItsButton(first.Window());
            QVERIFY(!first.Window().isVisible());
        }
        // A fresh window starts with bars chosen and the time axis off, so the changed values can
        // only come from the restored settings.
        CommandsWindow second;
        QVERIFY(second.Window().ChartArea().BarsChosen());
        QVERIFY(!second.Window().ChartArea().TimeAxisChosen());
        // A temporary WindowMemory is enough for reading; Restore needs nothing that lives on
        // afterwards.
        WindowMemory(settings, second.Window(), second.commands).Restore();
        QCOMPARE(second.Window().size(), QSize(720, 540));
        QVERIFY(!second.Window().ChartArea().BarsChosen());
        QVERIFY(Control<QCheckBox>(second.Window(), u"TimeAxis"_qs)->isChecked());
        second.Trigger(u"MnuOpenKISSFile");
        // The open dialog must start in the folder the first window used.
        QCOMPARE(second.dialogFolders, QStringList{captures});
        second.Trigger(u"MnuOpenArchiveRange");
        // The archive is offered again even though it could not be read.
        QCOMPARE(second.offeredArchives, QStringList{folder.filePath(u"other.sqlite"_qs)});
    }

    // A settings file edited by hand, or damaged, cannot put the window off every screen or
    // below its smallest size.
    void HostileKeptGeometryEndsOnAScreenAtLeastItsSmallestSize_data()
    {
        constexpr qint32 Most = std::numeric_limits<qint32>::max();
        constexpr qint32 Least = std::numeric_limits<qint32>::min();
        QTest::addColumn<QByteArray>("geometry");
        // Each row is given to GeometryText as both the frame and the window rectangle.
        const struct {
            const char* name;
            std::array<qint32, 4> rectangle;
            bool maximised;
        } rows[] = {
            {"huge", {0, 0, 2000000000, 2000000000}, false},
            {"far away", {2000000000, 2000000000, Most, Most}, false},
            {"far away on the other side", {-2000000000, -2000000000, -1999999000, -1999999500}, false},
            {"negative size", {100, 100, -5000, -5000}, false},
            {"whole range", {Least, Least, Most, Most}, false},
            {"one pixel", {10, 10, 10, 10}, false},
            {"maximised from nonsense", {Least, 0, -1999999000, 0}, true},
        };
        for (const auto& row : rows)
            QTest::addRow("%s", row.name) << GeometryText(row.rectangle, row.rectangle, row.maximised);
        // Bytes that are not a geometry stream at all must still leave the window on a screen and
        // at least its smallest size.
        QTest::addRow("not a geometry") << QByteArray("\x01\xD9\xD0\xCB junk");
    }

    void HostileKeptGeometryEndsOnAScreenAtLeastItsSmallestSize()
    {
        QFETCH(QByteArray, geometry);
        QTemporaryDir folder;
        const QString file = folder.filePath(u"window.ini"_qs);
        // This QSettings is destroyed at the end of the statement, which writes the value to the
        // file before the second object reads it.
        QSettings(file, QSettings::IniFormat).setValue(u"window/geometry"_qs, geometry);
        QSettings settings(file, QSettings::IniFormat);
        // A bare window rather than a CommandsWindow, so nothing but Restore places it before it
        // is shown.
        Session session;
        MainWindow window(session);
        WindowCommands commands(window);
        WindowMemory(settings, window, commands).Restore();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
        QVERIFY2(window.width() >= smallest.width() && window.height() >= smallest.height(),
                 qPrintable(u"%1 x %2"_qs.arg(window.width()).arg(window.height())));
        QVERIFY2(OnAScreen(window),
                 qPrintable(u"at %1, %2, %3 x %4"_qs.arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
    }

    // A window kept on a screen unplugged since, or larger than the screen, is brought onto it.
    void WindowOffTheScreenIsBroughtOntoIt()
    {
        CommandsWindow w;
        const QRect room = w.Window().screen()->availableGeometry();
        // One point far past the bottom right of the available area and one far above and to the
        // left; from each, the window must be brought wholly inside the area.
        for (const QPoint away : {QPoint(room.right() + 5000, room.bottom() + 5000), QPoint(-9000, -9000)}) {
            w.Window().move(away);
            KeepOnScreen(w.Window());
            QVERIFY(room.contains(w.Window().frameGeometry()));
        }
        // A window 400 pixels larger than the area in each direction must be shrunk as well as
        // moved.
        w.Window().resize(room.size() + QSize(400, 400));
        KeepOnScreen(w.Window());
        QVERIFY(room.contains(w.Window().frameGeometry()));
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::WindowLayoutTest)
#include "window_layout_test.moc"
