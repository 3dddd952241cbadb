#include "archive/archive_schema.h"

#include "archive/archive_columns.h"
#include "archive/archive_reductions.h"

#include <vector>

namespace skarvel {

namespace {

std::string RecordTableSql(TableKind table)
{
    const std::string name = ArchiveTableName(table);
    std::string sql = "CREATE TABLE " + name
        + " (id INTEGER PRIMARY KEY, rx_time INTEGER, rx_stamp TEXT NOT NULL, filled INTEGER NOT NULL"
        + ChannelColumnList(table, " REAL");
    // The frame last: a record read for its values stops before it.
    sql += ", fingerprint INTEGER NOT NULL, ax25 BLOB NOT NULL);\n";
    sql += "CREATE INDEX " + name + "_by_time ON " + name + " (rx_time);\n";
    sql += "CREATE INDEX " + name + "_by_fingerprint ON " + name + " (fingerprint);\n";
    return sql;
}

}  // namespace

std::string ArchiveBaseSchema()
{
    // A reception's key holds its time, or the smallest number for none, so that the key alone
    // takes two untimed receptions of one source for one; the view gives NULL for none.
    std::string sql = "CREATE TABLE source (id INTEGER PRIMARY KEY, name TEXT NOT NULL, station TEXT NOT NULL, "
                      "UNIQUE (name, station));\n"
                      "CREATE TABLE reception (frame_id INTEGER NOT NULL, source_id INTEGER NOT NULL, rx_key INTEGER "
                      "NOT NULL, rx_stamp TEXT NOT NULL, PRIMARY KEY (frame_id, source_id, rx_key)) WITHOUT ROWID;\n"
                      "CREATE VIEW receptions AS SELECT r.frame_id, s.name AS source, s.station, "
                      "nullif(r.rx_key, -9223372036854775808) AS rx_time, r.rx_stamp FROM reception r JOIN source s "
                      "ON s.id = r.source_id;\n";
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        sql += RecordTableSql(table);
    return sql;
}

std::span<const SchemaUpgrade> ArchiveUpgrades()
{
    // Version 2: each channel's lowest, highest and count per minute, hour and day, so that a
    // trend over months reads thousands of rows, not millions.
    static const std::vector<SchemaUpgrade> upgrades = {{1, ReductionTablesSql()}};
    return upgrades;
}

}  // namespace skarvel
