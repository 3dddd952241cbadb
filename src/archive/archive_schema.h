#pragma once

#include <span>
#include <string>

namespace skarvel {

// "Skrv": marks an SQLite file as an archive of this program.
inline constexpr int ArchiveApplicationId = 0x536B7276;

// One step of the schema's history: the SQL that brings an archive of version from to
// version from + 1.
struct SchemaUpgrade {
    int from;
    std::string sql;
};

// The first version's tables: beacon and obc (each telemetry frame once, as a record: its earliest
// timed reception, the channels filled, a column per channel, and the frame itself with a
// fingerprint to find it by; one numbering for both), source (file names, and "live" with a
// station) and reception (every reception of a frame), and the view receptions of the two.
std::string ArchiveBaseSchema();

// The steps after the first version, in order; a new archive takes them all. The newest version
// is 1 plus their count. Version 2 adds the reduction tables (beacon_minute ... obc_day).
std::span<const SchemaUpgrade> ArchiveUpgrades();

constexpr int NewestSchemaVersion(std::span<const SchemaUpgrade> upgrades)
{
    return 1 + static_cast<int>(upgrades.size());
}

}  // namespace skarvel
