#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace skarvel::test {

// The throwaway PostgreSQL server that the test command starts: its address, read from the file
// that SKARVEL_TEST_POSTGRES names; empty when the tests run without one.
QString TestServerAddress();

// A database of its own on the test server, dropped when done, so that tests never meet each
// other's archives.
class TestDatabase {
public:
    // On the test command's server, or on another one at that address.
    explicit TestDatabase(const QString& server = TestServerAddress());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The database's address; empty when there is no server or it could not be made (Why()).
    const QString& Address() const { return address_; }
    const QString& Why() const { return why_; }

    // The first column of the first row of a query, as a number; -1 when it fails.
    std::int64_t QueryNumber(const std::string& sql) const;
    bool Execute(const std::string& sql) const;

private:
    QString server_;
    std::string name_;
    QString address_;
    QString why_;
};

}  // namespace skarvel::test

// For a GoogleTest test or SetUp: returns skipped when run alone, without the test command's
// server, and failed when the server could not make the database.
#define SKARVEL_NEED_TEST_DATABASE(database)                                                                           \
    do {                                                                                                               \
        if ((database).Address().isEmpty()) {                                                                          \
            if (::skarvel::test::TestServerAddress().isEmpty())                                                        \
                GTEST_SKIP() << (database).Why().toStdString();                                                        \
            FAIL() << (database).Why().toStdString();                                                                  \
        }                                                                                                              \
    } while (false)
