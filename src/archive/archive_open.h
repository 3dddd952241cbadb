#pragma once

#include "archive/archive_store.h"

#include <QString>

#include <memory>

namespace skarvel {

// The archive an address names: a PostgreSQL database ("postgresql://[user@]host[:port]/dbname")
// or an SQLite file. Null with the problem when it cannot be opened.
std::unique_ptr<ArchiveStore> OpenArchive(const QString& archive, ArchiveAccess access, QString& problem);

}  // namespace skarvel
