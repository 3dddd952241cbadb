#pragma once

#include <qcustomplot.h>

namespace skarvel {

// Ticks of the time axis, in UTC: a label shows the time down to the finest unit its step
// needs (a step of 150 s gives 12:02:30, one of 5 minutes 12:05), with the date above it
// where the range spans days and alone once the step is whole days.
class TimeTicker : public QCPAxisTickerDateTime {
public:
    TimeTicker();

protected:
    double getTickStep(const QCPRange& range) override;
};

}  // namespace skarvel
