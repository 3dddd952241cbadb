#pragma once

#include "support/fixed_clock.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "support/text_printer.h"

#include <QTest>

#include <functional>

namespace skarvel::test {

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
