#pragma once

#include <QObject>

class QSettings;
class QWidget;

namespace skarvel {

class MainWindow;
class WindowCommands;

// What the window keeps between runs: its size and place, bars or lines, the time axis, the
// folder the open dialog starts in, and the archive "Open Archive Range..." offers. They are
// saved whenever the window closes, however it is closed.
class WindowMemory : public QObject {
    Q_OBJECT
public:
    WindowMemory(QSettings& settings, MainWindow& window, WindowCommands& commands);

    // Puts back what was kept, where anything was, and keeps the window on a screen at no
    // less than its smallest size, whatever the kept geometry says.
    void Restore();
    void Save();

private:
    QSettings& settings_;
    MainWindow& window_;
    WindowCommands& commands_;
};

// A window is made at least its smallest size and at most what the screen it stands on
// holds, and one that stands off every screen (a screen unplugged since) is moved onto the
// nearest.
void KeepOnScreen(QWidget& window);

}  // namespace skarvel
