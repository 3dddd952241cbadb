#pragma once

#include <QDialog>

namespace skarvel {

// The Info window: product title, version line, credits, a picture and the disclaimer.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);

    // Shows the box without blocking the window it is centred on.
    void ShowCentredOn(const QWidget* window);
};

}  // namespace skarvel
