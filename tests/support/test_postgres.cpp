/*
 * Creates a throwaway PostgreSQL database for each TestDatabase on the test server and runs single
 * statements on it through libpq. Every statement opens its own connection through Run, which
 * hands back a result only when the statement succeeded; the caller clears it. The constructor
 * names the database from the process id and a per-process counter and creates it over the
 * server's address; the destructor drops it only if that creation succeeded.
 */
#include "support/test_postgres.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>

#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>

namespace skarvel::test {

namespace {

// Runs SQL on a database; the result, which the caller clears, or null.
PGresult* Run(const QString& address, const std::string& sql, QString* why = nullptr)
{
    // A new connection for each call; nothing is kept between statements.
    PGconn* db = PQconnectdb(address.toUtf8().constData());
    PGresult* result = nullptr;
    if (PQstatus(db) == CONNECTION_OK) {
        result = PQexec(db, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PQclear(result);
            result = nullptr;
        }
    }
    // Both a failed connection and a failed statement leave their message on the connection, so it
    // is read before the connection is closed.
    if (!result && why)
        *why = QString::fromUtf8(PQerrorMessage(db)).simplified();
    PQfinish(db);
    return result;
}

// The address with another database in place of the server's own.
QString OnDatabase(const QString& server, const std::string& name)
{
    return server.left(server.lastIndexOf(u'/') + 1) + QString::fromStdString(name);
}

}  // namespace

QString TestServerAddress()
{
    const char* file = std::getenv("SKARVEL_TEST_POSTGRES");
    if (!file || !*file)
        return {};
    QFile url(QString::fromLocal8Bit(file));
    if (!url.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(url.readAll()).trimmed();
}

TestDatabase::TestDatabase(const QString& server) : server_(server)
{
    if (server_.isEmpty()) {
        why_ = QStringLiteral("no test PostgreSQL server (SKARVEL_TEST_POSTGRES names none)");
        return;
    }
    // The process id keeps parallel test processes apart; the counter keeps several databases of
    // one process apart.
    static QAtomicInt made;
    name_ = "skarvel_test_" + std::to_string(QCoreApplication::applicationPid()) + "_"
        + std::to_string(made.fetchAndAddRelaxed(1));
    if (PGresult* result = Run(server_, "CREATE DATABASE " + name_, &why_)) {
        PQclear(result);
        address_ = OnDatabase(server_, name_);
    }
}

TestDatabase::~TestDatabase()
{
    // WITH (FORCE) ends sessions still connected; a failed drop is not reported.
    if (!address_.isEmpty())
        PQclear(Run(server_, "DROP DATABASE " + name_ + " WITH (FORCE)"));
}

std::int64_t TestDatabase::QueryNumber(const std::string& sql) const
{
    PGresult* result = Run(address_, sql);
    std::int64_t value = -1;
    // Parsed as a double and rounded, so a numeric result such as "3.0" still gives 3; failure, no
    // rows and NULL all give -1.
    if (result && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = static_cast<std::int64_t>(std::llround(std::strtod(PQgetvalue(result, 0, 0), nullptr)));
    PQclear(result);
    return value;
}

bool TestDatabase::Execute(const std::string& sql) const
{
    PGresult* result = Run(address_, sql);
    PQclear(result);
    return result != nullptr;
}

}  // namespace skarvel::test
