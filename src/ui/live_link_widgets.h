#pragma once

class QCheckBox;
class QLabel;
class QTimer;

namespace skarvel {

class FilledShape;

// The main window's controls of the live link.
struct LiveLinkWidgets {
    QCheckBox* linkCheckBox;  // Check5, "TCP client": switches the link on and off
    FilledShape* stateLamp;   // Shape10, filled with the state colour
    QLabel* stateLabel;       // Label2, the state text
    QTimer* stateTimer;       // Timer1, polls the state once a second
};

}  // namespace skarvel
