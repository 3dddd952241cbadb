#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace skarvel {

class Feedback;

// Frames of a live run that made no record. The first is told at once with what it was (a TNC
// that changes the frames, say by setting the AX.25 command/response bit, is found out the hour
// it starts), the ones after it by their count, at most once an interval: never a line a frame.
class NoTelemetryReport : public QObject {
    Q_OBJECT

public:
    explicit NoTelemetryReport(Feedback& log, std::chrono::milliseconds interval = std::chrono::hours(1),
                               QObject* parent = nullptr);

    // A frame (its AX.25 bytes) that made no record.
    void Frame(QByteArrayView ax25);
    qint64 Count() const { return count_; }

private:
    void TellCount();

    Feedback& log_;
    QTimer timer_;
    qint64 count_ = 0;
    qint64 told_ = 0;
};

}  // namespace skarvel
