#pragma once

class QSettings;
class QWidget;

namespace skarvel {

class MainWindow;
class WindowCommands;

// What the window keeps between runs: its size and place, bars or lines, and the folder the
// open dialog starts in.
class WindowMemory {
public:
    explicit WindowMemory(QSettings& settings);

    // Puts back what was kept, where anything was, and keeps the window on a screen.
    void Restore(MainWindow& window, WindowCommands& commands) const;
    void Save(const MainWindow& window, const WindowCommands& commands);

private:
    QSettings& settings_;
};

// A window larger than the screen it stands on is made to fit, and one that stands off every
// screen (a screen unplugged since) is moved onto the nearest.
void KeepOnScreen(QWidget& window);

}  // namespace skarvel
