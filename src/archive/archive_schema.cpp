#include "archive/archive_schema.h"

#include "archive/archive_columns.h"
#include "core/record_tables.h"

namespace skarvel {

namespace {

std::string RecordTableSql(TableKind table)
{
    const std::string name = ArchiveTableName(table);
    std::string sql = "CREATE TABLE " + name
        + " (id INTEGER PRIMARY KEY REFERENCES frame(id), rx_time INTEGER, rx_stamp TEXT NOT NULL, "
          "filled INTEGER NOT NULL";
    const TableChannels channels = ChannelsOf(table);
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k)
        sql += ", " + ChannelColumn(k) + " REAL";
    sql += ");\nCREATE INDEX " + name + "_by_time ON " + name + " (rx_time);\n";
    return sql;
}

}  // namespace

std::string ArchiveBaseSchema()
{
    std::string sql = "CREATE TABLE frame (id INTEGER PRIMARY KEY, fingerprint INTEGER NOT NULL, kind TEXT NOT NULL, "
                      "ax25 BLOB NOT NULL);\n"
                      "CREATE INDEX frame_by_fingerprint ON frame (fingerprint);\n"
                      "CREATE TABLE reception (frame_id INTEGER NOT NULL REFERENCES frame(id), source TEXT NOT NULL, "
                      "station TEXT NOT NULL, rx_time INTEGER, rx_stamp TEXT NOT NULL);\n"
                      "CREATE UNIQUE INDEX reception_key ON reception (frame_id, source, station, rx_time);\n";
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        sql += RecordTableSql(table);
    return sql;
}

std::span<const SchemaUpgrade> ArchiveUpgrades()
{
    return {};
}

}  // namespace skarvel
