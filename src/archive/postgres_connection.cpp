#include "archive/postgres_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <vector>

namespace skarvel {

bool IsServerArchive(QStringView archive)
{
    return archive.startsWith(u"postgresql://") || archive.startsWith(u"postgres://");
}

namespace {

// The address's parts by libpq's keywords; empty when it cannot be read.
std::map<std::string, QString> AddressParts(const QString& archive)
{
    std::map<std::string, QString> parts;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(archive.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return parts;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val)
            parts[option->keyword] = QString::fromUtf8(option->val);
    }
    PQconninfoFree(options);
    return parts;
}

}  // namespace

bool AddressHoldsPassword(const QString& archive)
{
    return AddressParts(archive).count("password") > 0;
}

QString ShownServerAddress(const QString& archive)
{
    std::map<std::string, QString> parts = AddressParts(archive);
    if (parts.empty())
        return QStringLiteral("postgresql://(an address that cannot be read)");
    const QString& user = parts["user"];
    const QString& port = parts["port"];
    return QStringLiteral("postgresql://") + (user.isEmpty() ? QString() : user + u'@') + parts["host"]
        + (port.isEmpty() ? QString() : u':' + port) + u'/' + parts["dbname"];
}

void PgResult::Clearer::operator()(pg_result* result) const
{
    PQclear(result);
}

bool PgResult::Ok() const
{
    const ExecStatusType status = PQresultStatus(result_.get());
    return result_ && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
}

int PgResult::Rows() const
{
    return PQntuples(result_.get());
}

bool PgResult::IsNull(int row, int column) const
{
    return PQgetisnull(result_.get(), row, column) != 0;
}

std::string_view PgResult::Text(int row, int column) const
{
    return {PQgetvalue(result_.get(), row, column), static_cast<size_t>(PQgetlength(result_.get(), row, column))};
}

std::int64_t PgResult::Integer(int row, int column) const
{
    const std::string_view text = Text(row, column);
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double PgResult::Double(int row, int column) const
{
    // The server writes "NaN", "Infinity" and "-Infinity", which strtod reads.
    return std::strtod(PQgetvalue(result_.get(), row, column), nullptr);
}

QByteArray PgResult::Bytes(int row, int column) const
{
    size_t length = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)), &length);
    QByteArray copy(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    PQfreemem(bytes);
    return copy;
}

std::int64_t PgResult::Changed() const
{
    const char* count = PQcmdTuples(result_.get());
    return count && *count ? std::strtoll(count, nullptr, 10) : 0;
}

pg_result* PgResult::Raw() const
{
    return result_.get();
}

std::string_view PgResult::State() const
{
    const char* state = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
    return state ? std::string_view(state) : std::string_view();
}

PgConnection::PgConnection(const QString& archive) : connection_(PQconnectdb(archive.toUtf8().constData()))
{
    if (Connected())
        PQsetClientEncoding(connection_, "UTF8");
}

PgConnection::~PgConnection()
{
    PQfinish(connection_);
}

bool PgConnection::Connected() const
{
    return connection_ && PQstatus(connection_) == CONNECTION_OK;
}

QString PgConnection::Error() const
{
    if (!lastError_.isEmpty())
        return lastError_;
    // libpq's messages name the host and the user, never the password.
    return QString::fromUtf8(PQerrorMessage(connection_)).simplified();
}

PgResult PgConnection::Execute(const std::string& sql)
{
    lastError_.clear();
    return PgResult(PQexec(connection_, sql.c_str()));
}

PgResult PgConnection::Execute(const std::string& sql, std::span<const PgParameter> parameters)
{
    lastError_.clear();
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const PgParameter& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    PgResult result(PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    return result;
}

bool PgConnection::CopyIn(const std::string& sql, const QByteArray& rows)
{
    lastError_.clear();
    const PgResult start(PQexec(connection_, sql.c_str()));
    if (PQresultStatus(start.Raw()) != PGRES_COPY_IN)
        return false;
    const bool sent = PQputCopyData(connection_, rows.constData(), static_cast<int>(rows.size())) == 1;
    bool done = PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") == 1 && sent;
    // The COPY's own result follows, then none.
    while (pg_result* raw = PQgetResult(connection_)) {
        const PgResult result(raw);
        if (!result.Ok() && done) {
            done = false;
            lastError_ = QString::fromUtf8(PQresultErrorMessage(raw)).simplified();
        }
    }
    return done;
}

}  // namespace skarvel
