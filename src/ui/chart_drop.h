#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace skarvel {

// Lets the chart, and nothing else in the window, take file drops. The first dropped local
// file goes to onFile once the drop has completed, so the window system never waits on what
// the drop starts.
class ChartDropTarget : public QObject {
    Q_OBJECT
public:
    ChartDropTarget(QWidget* chart, std::function<void(const QString& path)> onFile, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString& path)> onFile_;
};

}  // namespace skarvel
