#pragma once

#include "session/session.h"
#include "ui/live_link_controls.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/window_commands.h"

#include <QString>

#include <memory>

namespace skarvel {

class Clock;

// The window program as it runs: the session with conf.ini's settings, the main window as its
// view, the live link with its controls, forwarding (its lines in the log pane), the live
// archive (its reports in the log pane and the status line), and the window's commands.
class DecoderWindow {
public:
    DecoderWindow(const Config& config, const Clock& clock);
    ~DecoderWindow();
    DecoderWindow(const DecoderWindow&) = delete;
    DecoderWindow& operator=(const DecoderWindow&) = delete;

    Session& Model() { return session_; }
    MainWindow& Window() { return window_; }
    WindowCommands& Commands() { return commands_; }
    LiveLink& Link() { return *link_; }

private:
    Session session_;
    MainWindow window_;
    std::unique_ptr<LiveLink> link_;
    LiveLinkControls linkControls_;
    WindowCommands commands_;
};

// The window program as it starts, captions filled and the settings of programFolder's
// conf.ini applied. Without conf.ini the user is told where it was looked for, and there is
// no window.
std::unique_ptr<DecoderWindow> StartDecoderWindow(const QString& programFolder, const Clock& clock,
                                                  const MessageBoxRunner& runMessageBox);

}  // namespace skarvel
