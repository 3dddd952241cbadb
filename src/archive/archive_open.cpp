/*
 * Picks the archive backend by address: server addresses open PostgreSQL, and anything else is
 * taken as an SQLite file path.
 */
#include "archive/archive_open.h"

#include "archive/postgres_archive.h"
#include "archive/postgres_connection.h"
#include "archive/sqlite_store.h"

namespace skarvel {

std::unique_ptr<ArchiveStore> OpenArchive(const QString& archive, ArchiveAccess access, QString& problem)
{
    if (IsServerArchive(archive))
        return OpenServerArchive(archive, access, problem);
    return OpenSqliteArchive(archive, access, problem);
}

}  // namespace skarvel
