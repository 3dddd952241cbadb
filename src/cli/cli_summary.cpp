/*
 * Builds the text skarvel-cli prints when no output is asked for: record counts and tally lines,
 * the message for frames full tables refused, and per-channel limit counts. Every number comes
 * from RecordTables, FrameTally and TallyLimits; the functions only format it and write nothing
 * themselves.
 */
#include "cli/cli_summary.h"

#include "cli/frame_tally.h"
#include "core/limit_watch.h"
#include "core/reception_time.h"
#include "core/record_tables.h"

#include <QStringList>

namespace skarvel {

namespace {

QString TimeText(UtcMilliseconds time)
{
    const QString text = IsoUtcText(time);
    // An empty ISO text, as for UnknownTime, is shown as "unknown".
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace

QString SummaryText(const RecordTables& tables, const FrameTally& tally)
{
    QString text = QStringLiteral("beacon records: %1\nOBC records: %2\nframes that were no telemetry: %3\n")
                       .arg(tables.BeaconCount)
                       .arg(tables.ObcCount)
                       .arg(tally.NoTelemetry());
    // The dropped line appears whenever dedupe is on, even at zero; the not-stored line only when
    // some frame was refused.
    if (tally.Dedupes())
        text += QStringLiteral("duplicate frames dropped: %1\n").arg(tally.Dropped());
    if (tally.NotStored() > 0)
        text += QStringLiteral("frames not stored (table full): %1\n").arg(tally.NotStored());
    text += QStringLiteral("first reception: %1\nlast reception: %2\n")
                .arg(TimeText(tally.FirstReception()), TimeText(tally.LastReception()));
    return text;
}

QString NotStoredText(const FrameTally& tally)
{
    QStringList kinds;
    // Beacon comes before OBC: 3 beacon and 2 OBC frames refused read "3 beacon and 2 OBC frames
    // were not stored: ...".
    for (const auto& [table, name] :
         {std::pair{TableKind::Beacon, u"beacon"_qs}, std::pair{TableKind::Obc, u"OBC"_qs}}) {
        if (tally.NotStored(table) > 0)
            kinds << QStringLiteral("%1 %2").arg(tally.NotStored(table)).arg(name);
    }
    if (kinds.isEmpty())
        return {};
    return QStringLiteral("%1 frames were not stored: a table holds at most %2 records of a kind")
        .arg(kinds.join(u" and "_qs))
        .arg(RecordLimit);
}

QString LimitsSummaryText(const RecordSequence& records, const LimitSet& limits)
{
    const std::optional<LimitTallies> tallies = TallyLimits(records, limits);
    // When the records could not all be read there is no limit line at all, not even the
    // all-within one.
    if (!tallies)
        return {};
    QString text;
    for (int k = 0; k < ChannelCount; ++k) {
        const ChannelLimitTally& tally = (*tallies)[static_cast<size_t>(k)];
        // Channels with no yellow or red record are left out.
        if (tally.yellow + tally.red == 0)
            continue;
        text += QStringLiteral("limits, %1: yellow %2, red %3").arg(ChannelCaption(k)).arg(tally.yellow).arg(tally.red);
        // A negative worstExcess means no worst value is shown; 17 significant digits print the
        // double so that it reads back exactly.
        if (tally.worstExcess >= 0)
            text += QStringLiteral(", worst %1").arg(tally.worst, 0, 'g', 17);
        text += u'\n';
    }
    // When every channel was left out, one line says all are within their limits.
    return text.isEmpty() ? QStringLiteral("limits: every channel within its limits\n") : text;
}

}  // namespace skarvel
