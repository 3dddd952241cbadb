/*
 * Builds the SQL text of the statements on one record table. Column names come from the table's
 * channel layout, and parameters are numbered so that callers bind at fixed positions.
 */
#include "archive/sqlite_statements.h"

#include "archive/archive_columns.h"
#include "core/record_tables.h"

namespace skarvel {

std::string InsertRecordSql(TableKind table)
{
    const int count = ChannelsOf(table).count;
    std::string sql = std::string("INSERT INTO ") + ArchiveTableName(table) + " (id, rx_time, rx_stamp, filled"
        + ChannelColumnList(table) + ", fingerprint, ax25) VALUES (?1, ?2, ?3, ?4";
    // After the four fixed parameters come one per channel, then two for fingerprint and ax25.
    // With 3 channels, k runs from 0 to 4 and gives ?5 to ?9.
    for (int k = 0; k < count + 2; ++k)
        sql += ", ?" + std::to_string(k + 5);
    return sql + ")";
}

std::string EarlierTimeSql(TableKind table)
{
    // The WHERE keeps the earliest time: a record changes only when it has no time yet or has a
    // later one.
    return std::string("UPDATE ") + ArchiveTableName(table)
        + " SET rx_time = ?2, rx_stamp = ?3 WHERE id = ?1 AND (rx_time IS NULL OR rx_time > ?2)";
}

std::string UpdateValuesSql(TableKind table)
{
    std::string sql = std::string("UPDATE ") + ArchiveTableName(table) + " SET filled = ?2";
    const TableChannels channels = ChannelsOf(table);
    // Channel k of the table binds to ?(k+3), after id and filled.
    for (int k = 0; k < channels.count; ++k)
        sql += ", " + ChannelColumn(channels.firstChannel + k) + " = ?" + std::to_string(k + 3);
    return sql + " WHERE id = ?1";
}

std::string FindSql(TableKind table)
{
    return std::string("SELECT id, ax25 FROM ") + ArchiveTableName(table) + " WHERE fingerprint = ?1";
}

}  // namespace skarvel
