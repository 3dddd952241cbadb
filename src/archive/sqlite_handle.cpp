/*
 * Wraps the SQLite C interface: a deleter closes a database, and SqliteStatement owns one prepared
 * statement, binds its parameters by position and reads the columns of the current row. A
 * statement is used in order: prepare, bind, then Step until it returns false (or Run once), then
 * Reset before binding again. Bindings use SQLITE_STATIC, so SQLite reads the caller's bytes in
 * place; BindText keeps its UTF-8 copies in texts_ until Reset clears the bindings. A statement
 * that failed to prepare holds null: Step and Run then report failure, and Reset does nothing.
 */
#include "archive/sqlite_handle.h"

#include <sqlite3.h>

#include <string>

namespace skarvel {

void SqliteCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

QString SqliteError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The view is copied into a std::string because sqlite3_exec needs NUL-terminated text, and a
// string_view need not end in one.
bool SqliteExecute(sqlite3* db, std::string_view sql)
{
    const std::string text(sql);
    return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteStatement::Finaliser::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The view's length is passed, so the SQL need not be NUL-terminated.
    // SQLITE_PREPARE_PERSISTENT hints that the statement will be kept and reused. On failure
    // statement_ stays null and Prepared() is false.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        == SQLITE_OK)
        statement_.reset(statement);
}

void SqliteStatement::BindInteger(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement_.get(), index, value);
}

void SqliteStatement::BindOptionalInteger(int index, std::optional<std::int64_t> value)
{
    if (value)
        BindInteger(index, *value);
    else
        BindNull(index);
}

void SqliteStatement::BindDouble(int index, double value)
{
    sqlite3_bind_double(statement_.get(), index, value);
}

void SqliteStatement::BindNull(int index)
{
    sqlite3_bind_null(statement_.get(), index);
}

void SqliteStatement::BindText(int index, QStringView text)
{
    // The UTF-8 is stored in texts_ before it is bound, so the bytes bound with SQLITE_STATIC
    // outlive this call and stay until Reset.
    texts_.push_back(text.toUtf8());
    BindUtf8(index, texts_.back());
}

void SqliteStatement::BindUtf8(int index, QByteArrayView utf8)
{
    // An empty text, not NULL, for a null string.
    sqlite3_bind_text(statement_.get(), index, utf8.isNull() ? "" : utf8.data(), static_cast<int>(utf8.size()),
                      SQLITE_STATIC);
}

void SqliteStatement::BindBlob(int index, QByteArrayView bytes)
{
    // A zero-length blob, not NULL, for an empty frame.
    sqlite3_bind_blob(statement_.get(), index, bytes.isEmpty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
}

bool SqliteStatement::Step()
{
    // A statement that could not be prepared (a damaged file) fails, leaving SQLite's reason.
    if (!statement_) {
        done_ = false;
        return false;
    }
    const int result = sqlite3_step(statement_.get());
    // done_ is true only for SQLITE_DONE. A row and any error both leave it false, which is how a
    // caller tells a finished run from a failure once Step returns false.
    done_ = result == SQLITE_DONE;
    return result == SQLITE_ROW;
}

bool SqliteStatement::Run()
{
    const bool row = Step();
    const bool ran = row || done_;
    Reset();
    return ran;
}

void SqliteStatement::Reset()
{
    if (!statement_)
        return;
    // sqlite3_reset rewinds the statement, and clearing the bindings sets every parameter to NULL.
    // Only then can texts_ be freed, because no bound pointer into it is left.
    sqlite3_reset(statement_.get());
    // The texts go only once SQLite has let go of them.
    sqlite3_clear_bindings(statement_.get());
    texts_.clear();
    done_ = false;
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

double SqliteStatement::Double(int column) const
{
    return sqlite3_column_double(statement_.get(), column);
}

QString SqliteStatement::Text(int column) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count matches the
    // UTF-8 text. A NULL column gives a null pointer and zero bytes, which become an empty
    // QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_.get(), column));
}

QByteArrayView SqliteStatement::Blob(int column) const
{
    // A NULL value or a zero-length blob gives a null pointer, which becomes a null view. The view
    // points into SQLite's memory and holds only until the next Step or Reset, or until the
    // statement is destroyed.
    const void* bytes = sqlite3_column_blob(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return bytes ? QByteArrayView(static_cast<const char*>(bytes), size) : QByteArrayView();
}

}  // namespace skarvel
