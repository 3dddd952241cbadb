#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace skarvel {

// SIGINT, SIGTERM and SIGHUP as a Qt signal in the event loop, so a live run ends between two
// reads with everything written, and the window closes as if the user closed it. A second one
// ends the program at once, as without this object.
// One at a time: a signal handler can reach only one place.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    // "SIGINT", "SIGTERM" or "SIGHUP".
    void Received(const QString& name);

private:
    void OnReadable();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace skarvel
