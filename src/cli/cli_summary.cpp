#include "cli/cli_summary.h"

#include "cli/frame_tally.h"
#include "core/reception_time.h"
#include "core/record_tables.h"

#include <algorithm>

namespace skarvel {

namespace {

struct TimeSpan {
    UtcMilliseconds first = UnknownTime;
    UtcMilliseconds last = UnknownTime;
};

// The records are in the order of their inputs (a SatNOGS export's last line first), not of time.
TimeSpan ReceptionSpan(const RecordTables& tables)
{
    TimeSpan span;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (int position = 1; position <= tables.Count(table); ++position) {
            const UtcMilliseconds time = tables.Record(table, position).RxTime;
            if (time == UnknownTime)
                continue;
            span.first = span.first == UnknownTime ? time : std::min(span.first, time);
            span.last = span.last == UnknownTime ? time : std::max(span.last, time);
        }
    }
    return span;
}

QString TimeText(UtcMilliseconds time)
{
    const QString text = IsoUtcText(time);
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace

QString SummaryText(const RecordTables& tables, const FrameTally& tally)
{
    QString text = QStringLiteral("beacon records: %1\nOBC records: %2\nframes that were no telemetry: %3\n")
                       .arg(tables.BeaconCount)
                       .arg(tables.ObcCount)
                       .arg(tally.NoTelemetry());
    if (tally.Dedupes())
        text += QStringLiteral("duplicate frames dropped: %1\n").arg(tally.Dropped());
    if (tally.NotStored() > 0)
        text += QStringLiteral("frames not stored (table full): %1\n").arg(tally.NotStored());
    const TimeSpan span = ReceptionSpan(tables);
    text += QStringLiteral("first reception: %1\nlast reception: %2\n").arg(TimeText(span.first), TimeText(span.last));
    return text;
}

}  // namespace skarvel
