#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace skarvel {

// An open SQLite database, closed when dropped.
struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteCloser>;

// The database's last error as text.
QString SqliteError(sqlite3* db);

// Runs SQL text of one or more statements without results; false on an error.
bool SqliteExecute(sqlite3* db, std::string_view sql);

// One prepared statement: parameters bound by position (from 1), values bound as parameters
// only, so that no text from an input ever becomes SQL.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    bool Prepared() const { return statement_ != nullptr; }

    void BindInteger(int index, std::int64_t value);
    void BindOptionalInteger(int index, std::optional<std::int64_t> value);
    void BindDouble(int index, double value);
    void BindNull(int index);
    void BindText(int index, QStringView text);
    // Text in UTF-8; the bytes must last until the statement has run.
    void BindUtf8(int index, QByteArrayView utf8);
    // The bytes must last until the statement has run.
    void BindBlob(int index, QByteArrayView bytes);

    // The next row: true while there is one; Done() tells a finished run from an error.
    bool Step();
    bool Done() const { return done_; }
    // Runs a statement that returns no rows; true when it did without error.
    bool Run();
    // Readies the statement to run again with new parameters.
    void Reset();

    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    double Double(int column) const;
    QString Text(int column) const;
    QByteArrayView Blob(int column) const;

private:
    struct Finaliser {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finaliser> statement_;
    bool done_ = false;
    // The UTF-8 of texts bound, kept until the statement is reset so SQLite need not copy them.
    std::vector<QByteArray> texts_;
};

}  // namespace skarvel
