#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace skarvel::test {

// Runs the event loop until condition holds; false when it did not within the time.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace skarvel::test
