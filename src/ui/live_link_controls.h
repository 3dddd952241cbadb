#pragma once

#include "ui/live_link_widgets.h"

#include <QObject>
#include <QString>

#include <functional>

namespace skarvel {

class LiveLink;
class Feedback;
struct Config;
struct StateColour;

// Binds the widgets to a LiveLink: the box starts and stops it, the timer shows its state.
// Why the link failed or ended stands in the state lamp's and label's tool tip, and in the
// log once until it changes.
class LiveLinkControls : public QObject {
    Q_OBJECT

public:
    // clearLog empties the log pane when the box is ticked; log takes the reasons. With the
    // settings' TcpAutoConnect the box is ticked at once, so an unattended station receives
    // without a click; their LinkProblem is the reason a tick gets no further.
    LiveLinkControls(const LiveLinkWidgets& widgets, LiveLink& link, Feedback& log, std::function<void()> clearLog,
                     const Config& settings, QObject* parent = nullptr);

    // Reads the link's state, fills the state lamp with its colour and gives its text.
    QString WinsockStateText();

private:
    void OnLinkBoxToggled(bool ticked);
    void FillStateLamp(const StateColour& colour);
    void ShowReason(const QString& reason);

    LiveLinkWidgets widgets_;
    LiveLink& link_;
    Feedback& log_;
    std::function<void()> clearLog_;
    QString settingsProblem_;
    // The reason last logged, so a server refusing every retry is told once.
    QString loggedReason_;
};

}  // namespace skarvel
