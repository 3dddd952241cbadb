#pragma once

#include "core/channel_catalogue.h"

#include <string>

namespace skarvel {

// The SQL of the SQLite store's statements on a record table, its parameters numbered from 1.

// A new record: id, rx_time, rx_stamp, filled, the own channels, fingerprint, ax25.
std::string InsertRecordSql(TableKind table);
// A reception earlier than the record's time gives the record its time and stamp: id, time, stamp.
std::string EarlierTimeSql(TableKind table);
// The values of a frame decoded again: id, filled, the own channels.
std::string UpdateValuesSql(TableKind table);
// The frames of a fingerprint, id and ax25: fingerprint.
std::string FindSql(TableKind table);

}  // namespace skarvel
