#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace skarvel {

// Whether an archive names a PostgreSQL database ("postgresql://..." or "postgres://...")
// rather than an SQLite file.
bool IsServerArchive(QStringView archive);

// The archive's address as it may be shown: its user, host, port and database, never its
// password.
QString ShownServerAddress(const QString& archive);

// Whether the address carries a password (postgresql://user:secret@host/db, or password=...).
bool AddressHoldsPassword(const QString& archive);

// One query's result, cleared when dropped.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result) : result_(result) {}

    bool Ok() const;  // the command succeeded (with or without rows)
    int Rows() const;
    bool IsNull(int row, int column) const;
    std::string_view Text(int row, int column) const;
    std::int64_t Integer(int row, int column) const;
    double Double(int row, int column) const;
    QByteArray Bytes(int row, int column) const;  // a bytea in text form, decoded
    // The rows an INSERT, UPDATE or DELETE changed.
    std::int64_t Changed() const;
    // The five-character SQLSTATE of an error; empty without one.
    std::string_view State() const;
    pg_result* Raw() const;

private:
    struct Clearer {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clearer> result_;
};

// A parameter of a query, as text; nothing is NULL.
using PgParameter = std::optional<std::string>;

// A connection to a PostgreSQL server. Values reach the server as parameters or COPY data only,
// so that no text from an input becomes SQL. The connection string is libpq's own, so
// ~/.pgpass, PGPASSWORD, PGSERVICE and sslmode work as PostgreSQL users expect.
class PgConnection {
public:
    // Connects; check Connected() and Error().
    explicit PgConnection(const QString& archive);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool Connected() const;
    // The server's or the connection's last error, one line, without the password.
    QString Error() const;
    // Puts a reason of the caller's in place of the last error.
    void SetError(const QString& error) { lastError_ = error; }

    // SQL of one or more statements without parameters; the last one's result.
    PgResult Execute(const std::string& sql);
    // One statement with parameters $1, $2, ...
    PgResult Execute(const std::string& sql, std::span<const PgParameter> parameters);
    // Sends the data of a COPY ... FROM STDIN statement.
    bool CopyIn(const std::string& sql, const QByteArray& rows);

private:
    pg_conn* connection_ = nullptr;
    QString lastError_;
};

}  // namespace skarvel
