#pragma once

#include <qcustomplot.h>

namespace skarvel {

// Ticks of the time axis, in UTC: a label says as much of the date and time as the range in
// view needs, from the date alone over weeks down to milliseconds over a second.
class TimeTicker : public QCPAxisTickerDateTime {
public:
    TimeTicker();

protected:
    double getTickStep(const QCPRange& range) override;
};

}  // namespace skarvel
