/*
 * Keeps the main window's size and place, the chart's bars and time-axis choices, the open
 * dialog's folder and the range archive in QSettings between runs. The constructor ties Save to
 * the window's Closing signal, so saving needs no outside call, while the owner calls Restore once
 * the window and commands exist. Restore clamps the geometry in two passes: BringWithinReach from
 * the raw corners against the whole virtual desktop, then KeepOnScreen against one screen's
 * available area.
 */
#include "ui/window_memory.h"

#include "ui/chart_frame.h"
#include "ui/main_window.h"
#include "ui/window_commands.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace skarvel {

namespace {

// The keys under which the values are kept; renaming one loses whatever earlier runs kept under
// the old name.
const QString GeometryKey = QStringLiteral("window/geometry");
const QString BarsKey = QStringLiteral("chart/bars");
const QString TimeAxisKey = QStringLiteral("chart/timeAxis");
const QString FolderKey = QStringLiteral("open/folder");
const QString RangeArchiveKey = QStringLiteral("range/archive");

// The screen a window stands on, by its centre; the nearest one when it stands on none.
QScreen* ScreenOf(const QWidget& window)
{
    const QPoint centre = window.frameGeometry().center();
    if (QScreen* screen = QGuiApplication::screenAt(centre))
        return screen;
    // Measures from each screen's available centre in Manhattan length, and ties keep the screen
    // listed first; e.g. a centre at (5000,300) against screens centred at (960,540) and
    // (2880,540) gives 4280 and 2360, so the second wins.
    QScreen* nearest = QGuiApplication::primaryScreen();
    int nearestDistance = INT_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const int distance = (screen->availableGeometry().center() - centre).manhattanLength();
        if (distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// A kept geometry may hold any int in its corners, where Qt's own sums of them overflow: the
// window's rectangle is brought within the screens' reach from its corners alone first.
void BringWithinReach(QWidget& window)
{
    const QRect kept = window.geometry();
    const QRect reach = QGuiApplication::primaryScreen()->virtualGeometry();
    // Counts in 64 bits so that right minus left plus one cannot overflow: left -2147483648 and
    // right 2147483647 give 4294967296, which is then clamped to the reach.
    const auto span = [](int first, int last) { return qint64(last) - first + 1; };
    // The upper bound is never below the lower one, as std::clamp requires, even for a reach of no
    // extent.
    const auto within = [](qint64 value, int lowest, int highest) {
        return static_cast<int>(std::clamp<qint64>(value, lowest, std::max(lowest, highest)));
    };
    // Left and top land inside the virtual desktop and width and height within its size, but the
    // rectangle may still run past its right or bottom edge; KeepOnScreen, called later in
    // Restore, moves it.
    const QRect reachable(within(kept.left(), reach.left(), reach.right()),
                          within(kept.top(), reach.top(), reach.bottom()),
                          within(span(kept.left(), kept.right()), 0, reach.width()),
                          within(span(kept.top(), kept.bottom()), 0, reach.height()));
    if (reachable != kept)
        window.setGeometry(reachable);
}

}  // namespace

WindowMemory::WindowMemory(QSettings& settings, MainWindow& window, WindowCommands& commands)
    : settings_(settings), window_(window), commands_(commands)
{
    // Connected with this object as receiver, so the connection ends when the WindowMemory is
    // destroyed.
    connect(&window_, &MainWindow::Closing, this, &WindowMemory::Save);
}

void WindowMemory::Restore()
{
    // The native window first, so that its frame counts in what fits on the screen.
    window_.winId();
    // On a first run the window keeps its own size, and KeepOnScreen still fits it at the end.
    if (settings_.contains(GeometryKey)) {
        window_.restoreGeometry(settings_.value(GeometryKey).toByteArray());
        BringWithinReach(window_);
    }
    if (settings_.contains(BarsKey))
        window_.ChartArea().ChooseBars(settings_.value(BarsKey).toBool());
    if (settings_.contains(TimeAxisKey))
        window_.ChartArea().ChooseTimeAxis(settings_.value(TimeAxisKey).toBool());
    // These two are set even when no key exists, from QVariant's conversion of a missing value.
    commands_.SetLastFolder(settings_.value(FolderKey).toString());
    commands_.SetRangeArchive(settings_.value(RangeArchiveKey).toString());
    KeepOnScreen(window_);
}

void WindowMemory::Save()
{
    // Writes every value on each close, then sync flushes them, so a process ending right after
    // closing keeps them.
    settings_.setValue(GeometryKey, window_.saveGeometry());
    settings_.setValue(BarsKey, window_.ChartArea().BarsChosen());
    settings_.setValue(TimeAxisKey, window_.ChartArea().TimeAxisChosen());
    settings_.setValue(FolderKey, commands_.LastFolder());
    settings_.setValue(RangeArchiveKey, commands_.RangeArchive());
    settings_.sync();
}

void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame around the window counts, once the window has one.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    // E.g. size 2000x1400, room 1920x1040 and frame 16x39 give 1904x1001; a smallest size wider
    // than the room wins over the room.
    const QSize fitting = window.size().boundedTo(room.size() - frame).expandedTo(smallest);
    if (fitting != window.size())
        window.resize(fitting);
    // Read after the resize, so the clamp below uses the frame's new size.
    const QRect frameNow = window.frameGeometry();
    // The frame's right edge may reach room.right()+1 at most; a frame wider than the room pins to
    // its left, e.g. room 0..1919 and width 1920 give 0.
    const QPoint topLeft(
        std::clamp(frameNow.left(), room.left(), std::max(room.left(), room.right() + 1 - frameNow.width())),
        std::clamp(frameNow.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frameNow.height())));
    if (topLeft != frameNow.topLeft())
        window.move(topLeft);
}

}  // namespace skarvel
