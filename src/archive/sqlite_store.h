#pragma once

#include "archive/archive_schema.h"
#include "archive/archive_store.h"

#include <QString>

#include <memory>
#include <span>

namespace skarvel {

// The archive in the SQLite file at path, or null with the problem naming the file: no archive of
// this program, damaged, of a newer schema, read-only where it is to be written, or not there to
// be read. An archive of an older schema is copied beside itself ("PATH.vN.bak") and then
// upgraded in place through upgrades.
std::unique_ptr<ArchiveStore> OpenSqliteArchive(const QString& path, ArchiveAccess access, QString& problem,
                                                std::span<const SchemaUpgrade> upgrades = ArchiveUpgrades());

}  // namespace skarvel
