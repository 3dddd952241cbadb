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

// The first version's tables: frame (each telemetry frame once, numbered as it came, found by a
// fingerprint of its bytes), reception (every reception of one), beacon and obc (a record per frame: the earliest
// timed reception, the channels filled and a column per channel).
std::string ArchiveBaseSchema();

// The steps after the first version, in order; a new archive takes them all. The newest version
// is 1 plus their count.
std::span<const SchemaUpgrade> ArchiveUpgrades();

constexpr int NewestSchemaVersion(std::span<const SchemaUpgrade> upgrades)
{
    return 1 + static_cast<int>(upgrades.size());
}

}  // namespace skarvel
