#pragma once

#include <QColor>
#include <QWidget>

namespace skarvel {

// A small solid rectangle with a thin border; its fill colour signals a state.
class FilledShape : public QWidget {
    Q_OBJECT
public:
    FilledShape(const QColor& fill, QWidget* parent);

    void SetFillColour(const QColor& fill);
    QColor FillColour() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

}  // namespace skarvel
