#pragma once

#include "ui/live_link_widgets.h"

#include <QObject>
#include <QString>

#include <functional>

namespace skarvel {

class LiveLink;
struct StateColour;

// Binds the widgets to a LiveLink: the box starts and stops it, the timer shows its state.
class LiveLinkControls : public QObject {
    Q_OBJECT

public:
    // clearLog empties the log pane when the box is ticked. With tcpAutoconnect the box is
    // ticked at once, so an unattended station receives without a click.
    LiveLinkControls(const LiveLinkWidgets& widgets, LiveLink& link, std::function<void()> clearLog,
                     bool tcpAutoconnect, QObject* parent = nullptr);

    // Reads the link's state, fills the state lamp with its colour and gives its text.
    QString WinsockStateText();

private:
    void OnLinkBoxToggled(bool ticked);
    void FillStateLamp(const StateColour& colour);

    LiveLinkWidgets widgets_;
    LiveLink& link_;
    std::function<void()> clearLog_;
};

}  // namespace skarvel
