#pragma once

#include <string>

namespace skarvel {

class RecordTables;

// Every record as one JSON object per line, beacon records first:
// {"table":"beacon"|"obc","record":N,"rx_timestamp":"...","values":{"<caption>":<number>,...}}
// with the record's own channels in channel order. Numbers are written so that they read back
// to the same double; NaN and infinities, which JSON cannot hold, are null. UTF-8, LF line ends.
std::string JsonLinesText(const RecordTables& tables);

}  // namespace skarvel
