#pragma once

#include "archive/archive_store.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace skarvel {

// What the exports of a range are named after: "archive_FROM_TO", the UTC dates of its bounds.
QString ArchiveRangeName(const TimeRange& range);

// The status line after a range was loaded: "archive_...: 32767 beacon and 12 OBC records; 4000
// older beacon records left out" (beacon, then OBC in both arrays).
QString ArchiveLoadStatus(const QString& name, const std::array<int, 2>& loaded, const std::array<qint64, 2>& leftOut);

// Both tables' tallies of a range: beacon, then OBC.
using RangeTallies = std::array<RangeTally, 2>;

// An archive the window reads: what a range holds, its newest records, a channel's trend. One
// read connection of its own, used on one thread; the live archive's writer may add to the
// file meanwhile, and each read sees what was committed before it.
class ArchiveView {
public:
    // Nothing, with the problem, when the file is no archive or cannot be read.
    static std::unique_ptr<ArchiveView> Open(const QString& path, QString& problem);

    const QString& Path() const { return path_; }
    // The timed records of a range, counted from the archive's reductions: quick enough to
    // follow a dialog as it changes. Nothing when the read failed (see Problem).
    std::optional<RangeTallies> Tally(const TimeRange& range);
    // The newest records of a range, at most most, in time order.
    bool ReadNewest(TableKind table, const TimeRange& range, qint64 most, const ArchivedRecordTaker& take);
    // A channel's trend over a range at the resolution of a pixel column (milliseconds), in time
    // order; the level it was read at, nothing when the read failed.
    std::optional<TrendLevel> Trend(int channel, const TimeRange& range, std::int64_t resolution,
                                    std::vector<TrendPoint>& points);
    QString Problem() const;

private:
    ArchiveView(QString path, std::unique_ptr<ArchiveStore> store);

    QString path_;
    std::unique_ptr<ArchiveStore> store_;
};

}  // namespace skarvel
