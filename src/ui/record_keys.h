#pragma once

#include <QObject>

#include <initializer_list>

class QAbstractSlider;
class QKeyEvent;
class QWidget;

namespace skarvel {

// The keys that step through the records, the same on the chart and on the record scroll
// bar: Left and Right one record, Page Up and Down ten, Home and End to the first and the
// newest. The scroll bar's own handling is not used, because a horizontal scroll bar takes
// Right for a step back.
class RecordKeys : public QObject {
    Q_OBJECT
public:
    // Steps the scroll bar; installed on it and on each widget given.
    RecordKeys(QAbstractSlider* scrollBar, std::initializer_list<QWidget*> alsoOn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Step(const QKeyEvent* event);

    QAbstractSlider* scrollBar_;
};

}  // namespace skarvel
