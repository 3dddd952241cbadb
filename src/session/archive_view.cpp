/*
 * Gives archive ranges their names and load status lines, and wraps an archive store opened for
 * reading in a view that the window queries. Open gets the store from OpenArchive with read access
 * and hands it to the private constructor, so a view never exists without its store. Tally,
 * ReadNewest, Trend and Problem all forward to that store. Tally reads the beacon table, then the
 * OBC table, and gives up at the first failed read.
 */
#include "session/archive_view.h"

#include "archive/archive_open.h"

#include <QDateTime>

#include <QStringList>

#include <limits>
#include <utility>

namespace skarvel {

QString ArchiveRangeName(const TimeRange& range)
{
    // A missing bound gives an empty date, so a range with no lower bound is named "archive__"
    // followed by its upper date.
    const auto date = [](std::optional<UtcMilliseconds> time) {
        return time ? QDateTime::fromMSecsSinceEpoch(*time, Qt::UTC).toString(u"yyyy-MM-dd") : QString();
    };
    return QStringLiteral("archive_%1_%2").arg(date(range.from), date(range.to));
}

ArchiveView::ArchiveView(QString path, std::unique_ptr<ArchiveStore> store)
    : path_(std::move(path)), store_(std::move(store))
{
}

std::unique_ptr<ArchiveView> ArchiveView::Open(const QString& path, QString& problem)
{
    std::unique_ptr<ArchiveStore> store = OpenArchive(path, ArchiveAccess::Read, problem);
    if (!store)
        return nullptr;
    return std::unique_ptr<ArchiveView>(new ArchiveView(path, std::move(store)));
}

QString ArchiveLoadStatus(const QString& name, const std::array<int, 2>& loaded, const std::array<qint64, 2>& leftOut)
{
    QString status = QStringLiteral("%1: %2 beacon and %3 OBC records").arg(name).arg(loaded[0]).arg(loaded[1]);
    QStringList older;
    // A count of zero adds nothing: leftOut {4000, 0} appends "; 4000 older beacon records left
    // out", and both counts above zero join with " and ".
    for (const auto& [count, kind] : {std::pair{leftOut[0], u"beacon"}, {leftOut[1], u"OBC"}}) {
        if (count > 0)
            older << QStringLiteral("%1 older %2").arg(count).arg(kind);
    }
    if (!older.isEmpty())
        status += QStringLiteral("; ") + older.join(QStringLiteral(" and ")) + QStringLiteral(" records left out");
    return status;
}

std::optional<RangeTallies> ArchiveView::Tally(const TimeRange& range)
{
    RangeTallies tallies;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        // The window's ranges are bounded: records without a time stay out of them.
        TimeRange bounded = range;
        // A range that is not bounded gets a lower bound just above the smallest 64-bit value.
        if (!bounded.Bounded())
            bounded.from = std::numeric_limits<std::int64_t>::min() + 1;
        const std::optional<RangeTally> tally = store_->Tally(table, bounded);
        if (!tally)
            return std::nullopt;
        // Index 0 is beacon and 1 is OBC, the order RangeTallies keeps.
        tallies[table == TableKind::Beacon ? 0 : 1] = *tally;
    }
    return tallies;
}

bool ArchiveView::ReadNewest(TableKind table, const TimeRange& range, qint64 most, const ArchivedRecordTaker& take)
{
    return store_->ReadNewestRecords(table, range, most, take);
}

std::optional<TrendLevel> ArchiveView::Trend(int channel, const TimeRange& range, std::int64_t resolution,
                                             std::vector<TrendPoint>& points)
{
    // Cleared first, so points holds only what this read delivered.
    points.clear();
    // Channels below FirstObcChannel come from the beacon table, all others from the OBC table.
    const TableKind table = channel < FirstObcChannel ? TableKind::Beacon : TableKind::Obc;
    return store_->ReadTrend(table, channel, range, resolution,
                             [&](const TrendPoint& point) { points.push_back(point); });
}

QString ArchiveView::Problem() const
{
    return store_->Problem();
}

}  // namespace skarvel
