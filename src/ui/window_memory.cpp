#include "ui/window_memory.h"

#include "ui/main_window.h"
#include "ui/window_commands.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace skarvel {

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString BarsKey = QStringLiteral("chart/bars");
const QString FolderKey = QStringLiteral("open/folder");

// The screen a window stands on, by its centre; the nearest one when it stands on none.
QScreen* ScreenOf(const QWidget& window)
{
    const QPoint centre = window.frameGeometry().center();
    if (QScreen* screen = QGuiApplication::screenAt(centre))
        return screen;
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

}  // namespace

WindowMemory::WindowMemory(QSettings& settings) : settings_(settings) {}

void WindowMemory::Restore(MainWindow& window, WindowCommands& commands) const
{
    if (settings_.contains(GeometryKey))
        window.restoreGeometry(settings_.value(GeometryKey).toByteArray());
    if (settings_.contains(BarsKey))
        window.ChooseBars(settings_.value(BarsKey).toBool());
    commands.SetLastFolder(settings_.value(FolderKey).toString());
    KeepOnScreen(window);
}

void WindowMemory::Save(const MainWindow& window, const WindowCommands& commands)
{
    settings_.setValue(GeometryKey, window.saveGeometry());
    settings_.setValue(BarsKey, window.BarsChosen());
    settings_.setValue(FolderKey, commands.LastFolder());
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
    const QSize fitting(std::min(window.width(), room.width() - frame.width()),
                        std::min(window.height(), room.height() - frame.height()));
    if (fitting != window.size())
        window.resize(fitting.expandedTo(window.minimumSize()));
    const QRect frameNow = window.frameGeometry();
    const QPoint topLeft(
        std::clamp(frameNow.left(), room.left(), std::max(room.left(), room.right() + 1 - frameNow.width())),
        std::clamp(frameNow.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frameNow.height())));
    if (topLeft != frameNow.topLeft())
        window.move(topLeft);
}

}  // namespace skarvel
