#pragma once

class QCheckBox;
class QLabel;
class QTimer;

namespace skarvel {

class FilledShape;

// The main window's controls of the live link.
struct LiveLinkWidgets {
    QCheckBox* Check5;     // "TCP client": switches the link on and off
    FilledShape* Shape10;  // filled with the state colour
    QLabel* Label2;        // state text
    QTimer* Timer1;        // polls the state once a second, running from start-up
};

}  // namespace skarvel
