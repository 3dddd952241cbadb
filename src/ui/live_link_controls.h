#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QTimer;

namespace skarvel {

class FilledShape;
class LiveLink;
struct StateColour;

// Binds the widgets to a LiveLink: the box starts and stops it, the timer shows its state.
class LiveLinkControls : public QObject {
    Q_OBJECT

public:
    // The main window's widgets of the live link.
    struct Widgets {
        QCheckBox* Check5;     // "TCP client": switches the link on and off
        FilledShape* Shape10;  // filled with the state colour
        QLabel* Label2;        // state text
        QTimer* Timer1;        // polls the state once a second
    };

    // clearLog empties the log pane when the box is ticked. With tcpAutoconnect the box is
    // ticked at once, so an unattended station receives without a click.
    LiveLinkControls(const Widgets& widgets, LiveLink& link, std::function<void()> clearLog,
                     bool tcpAutoconnect, QObject* parent = nullptr);

    // Reads the link's state, fills Shape10 with its colour and gives its text.
    QString WinsockStateText();

private:
    void OnCheck5Toggled(bool ticked);
    void FillShape10(const StateColour& colour);

    Widgets widgets_;
    LiveLink& link_;
    std::function<void()> clearLog_;
};

}  // namespace skarvel
