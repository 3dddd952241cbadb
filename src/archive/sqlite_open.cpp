#include "archive/sqlite_store.h"

#include "archive/sqlite_archive.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace skarvel {

namespace {

// How long a writer waits for another's transaction before it gives up: far longer than any
// batch of an import holds the lock.
constexpr int BusyMilliseconds = 30000;

struct ArchiveHead {
    int applicationId = 0;
    int version = 0;
    int objects = 0;  // tables, indexes and the like
};

std::optional<int> PragmaNumber(sqlite3* db, std::string_view sql)
{
    SqliteStatement statement(db, sql);
    if (!statement.Prepared() || !statement.Step())
        return std::nullopt;
    return static_cast<int>(statement.Integer(0));
}

std::optional<ArchiveHead> ReadHead(sqlite3* db)
{
    const auto id = PragmaNumber(db, "PRAGMA application_id");
    const auto version = PragmaNumber(db, "PRAGMA user_version");
    const auto objects = PragmaNumber(db, "SELECT count(*) FROM sqlite_schema");
    if (!id || !version || !objects)
        return std::nullopt;
    return ArchiveHead{*id, *version, *objects};
}

// Why the file could not be taken as an archive, from SQLite's error.
QString OpenProblem(sqlite3* db, const QString& path)
{
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_NOTADB)
        return path + QStringLiteral(" is no archive: ") + SqliteError(db);
    if (code == SQLITE_CORRUPT)
        return path + QStringLiteral(" is a damaged archive: ") + SqliteError(db);
    return QStringLiteral("cannot open archive ") + path + QStringLiteral(": ") + SqliteError(db);
}

// A copy beside the file, named after the version it holds, never over an earlier copy.
QString BackupName(const QString& path, int version)
{
    const QString base = path + QStringLiteral(".v%1").arg(version);
    QString name = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1.bak").arg(n);
    return name;
}

bool CreateSchema(sqlite3* db, std::span<const SchemaUpgrade> upgrades)
{
    // Large pages: a record row with its frame is half a kilobyte, and fewer pages mean fewer
    // steps down the trees and fewer writes.
    std::string sql = "PRAGMA page_size = 16384; BEGIN IMMEDIATE;\n";
    // Another process may have made it since the head was read.
    sql += "PRAGMA application_id = " + std::to_string(ArchiveApplicationId) + ";\n" + ArchiveBaseSchema();
    for (const SchemaUpgrade& upgrade : upgrades)
        sql += upgrade.sql + ";\n";
    sql += "PRAGMA user_version = " + std::to_string(NewestSchemaVersion(upgrades)) + ";\nCOMMIT;";
    if (SqliteExecute(db, sql))
        return true;
    SqliteExecute(db, "ROLLBACK");
    return false;
}

// Keeps a copy, then takes the steps from version on in one transaction.
QString Upgrade(sqlite3* db, const QString& path, int version, std::span<const SchemaUpgrade> upgrades)
{
    const QString backup = BackupName(path, version);
    SqliteStatement copy(db, "VACUUM INTO ?1");
    copy.BindText(1, backup);
    if (!copy.Run())
        return QStringLiteral("cannot keep a copy of %1 before upgrading it: %2").arg(path, SqliteError(db));
    std::string sql = "BEGIN IMMEDIATE;\n";
    for (const SchemaUpgrade& upgrade : upgrades) {
        if (upgrade.from >= version)
            sql += upgrade.sql + ";\n";
    }
    sql += "PRAGMA user_version = " + std::to_string(NewestSchemaVersion(upgrades)) + ";\nCOMMIT;";
    if (SqliteExecute(db, sql))
        return {};
    const QString problem = QStringLiteral("cannot upgrade %1: %2").arg(path, SqliteError(db));
    SqliteExecute(db, "ROLLBACK");
    return problem;
}

// Makes the file's schema the newest: created where it has none, upgraded where older.
QString ReadySchema(sqlite3* db, const QString& path, std::span<const SchemaUpgrade> upgrades)
{
    const int newest = NewestSchemaVersion(upgrades);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<ArchiveHead> head = ReadHead(db);
        if (!head)
            return OpenProblem(db, path);
        if (head->applicationId == 0 && head->objects == 0) {
            if (!CreateSchema(db, upgrades))
                continue;  // another process made it meanwhile: read it again
            return {};
        }
        if (head->applicationId != ArchiveApplicationId)
            return path + QStringLiteral(" is no archive: an SQLite database of another program");
        if (head->version > newest)
            return QStringLiteral("%1 holds archive version %2, newer than this program reads (%3): use a newer "
                                  "version of the program")
                .arg(path)
                .arg(head->version)
                .arg(newest);
        if (head->version == newest)
            return {};
        return Upgrade(db, path, head->version, upgrades);
    }
    return OpenProblem(db, path);
}

// One attempt at opening; busy tells that another process held a lock the attempt needed.
std::unique_ptr<ArchiveStore> TryOpen(const QString& path, ArchiveAccess access, QString& problem,
                                      std::span<const SchemaUpgrade> upgrades, bool& busy)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteDatabase db(raw);
    const auto failed = [&](QString text) {
        const int code = sqlite3_errcode(db.get());
        busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        problem = std::move(text);
        return nullptr;
    };
    if (opened != SQLITE_OK)
        return failed(OpenProblem(db.get(), path));
    sqlite3_busy_timeout(db.get(), BusyMilliseconds);
    if (access == ArchiveAccess::Write && sqlite3_db_readonly(db.get(), "main") == 1)
        return failed(path + QStringLiteral(" is read-only: nothing can be added to it"));
    if (QString schemaProblem = ReadySchema(db.get(), path, upgrades); !schemaProblem.isEmpty())
        return failed(std::move(schemaProblem));
    // WAL lets readers and one writer work at once, and a commit survives a killed process. The
    // log is copied back into the file at 64 MB rather than 16: pages that an import changes
    // batch after batch (the key index, the receptions) are copied fewer times.
    if (!SqliteExecute(db.get(), "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384; "
                                 "PRAGMA wal_autocheckpoint = 4096")
        && access == ArchiveAccess::Write)
        return failed(OpenProblem(db.get(), path));
    return std::make_unique<SqliteArchive>(std::move(db), path);
}

}  // namespace

std::unique_ptr<ArchiveStore> OpenSqliteArchive(const QString& path, ArchiveAccess access, QString& problem,
                                                std::span<const SchemaUpgrade> upgrades)
{
    if (access == ArchiveAccess::Read && !QFileInfo::exists(path)) {
        problem = QStringLiteral("cannot open archive %1: no such file").arg(path);
        return nullptr;
    }
    if (QFileInfo(path).isDir()) {
        problem = QStringLiteral("cannot open archive %1: it is a folder").arg(path);
        return nullptr;
    }
    // Making the schema and turning on WAL take locks that SQLite does not wait for when another
    // process opens the same new file at once: such an attempt is made again.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyMilliseconds);
    for (;;) {
        bool busy = false;
        std::unique_ptr<ArchiveStore> store = TryOpen(path, access, problem, upgrades, busy);
        if (store || !busy || std::chrono::steady_clock::now() > giveUp)
            return store;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace skarvel
