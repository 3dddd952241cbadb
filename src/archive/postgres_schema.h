#pragma once

#include "archive/archive_reductions.h"
#include "core/channel_catalogue.h"

#include <string>

namespace skarvel {

// The archive's tables on a PostgreSQL server, ready for Grafana: per record table a row per
// record, a column per channel, the reception time as milliseconds (rx_ms) and as timestamptz
// (rx_time, indexed), and the reductions per minute, hour and day.

// The schema's version, kept in the table skarvel_archive.
inline constexpr int ServerSchemaVersion = 1;

// Every table, view and index of a new archive, and its version.
std::string ServerArchiveSchema();

// A table's number in the kind column of the incoming frames and the times they touched.
constexpr int ServerKindNumber(TableKind table)
{
    return table == TableKind::Beacon ? 0 : 1;
}

// A time in milliseconds (a bigint parameter or column) as the timestamptz of rx_time.
std::string ServerTimestamp(const std::string& milliseconds);

// The temporary tables of one connection: an addition's frames asked after, receptions of
// frames the archive holds, records moved to an earlier time and the times whose reductions are
// made afresh, what new records bring to each reduction, and values decoded again.
std::string ServerSessionTablesSql();
// The columns of the values decoded again, after id and filled: as many as the larger table has
// channels.
inline constexpr int RedecodedValueColumns = ChannelCount - FirstObcChannel;

// The temporary table of what new records bring to a level's buckets, its columns the level's.
std::string ServerReductionDeltaTable(TableKind table, const ReductionLevel& level);
// Merges that table into the level: a bucket there takes the lowest and highest of both and the
// sum of the counts.
std::string ServerMergeReductionSql(TableKind table, const ReductionLevel& level);

// Makes a level's buckets afresh from the level below (the records for minutes), for the
// buckets holding the times in touched of that table.
std::string ServerRefreshReductionSql(TableKind table, const ReductionLevel& level);
// Fills every bucket of a level afresh.
std::string ServerRebuildReductionSql(TableKind table, const ReductionLevel& level);

}  // namespace skarvel
