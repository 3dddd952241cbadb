#pragma once

#include "core/feedback.h"

#include <QString>

namespace skarvel {

class Clock;

// What a live run tells its operator, on standard error: one line each, after the UTC time
// it was written ("2024-05-01T12:00:00.137Z connected to localhost:8001").
class TimedErrorLog : public Feedback {
public:
    explicit TimedErrorLog(const Clock& clock) : clock_(clock) {}
    void LogLine(const QString& line) override;

private:
    const Clock& clock_;
};

}  // namespace skarvel
