/*
 * Tests the ways an archive open succeeds or is refused: bytes that are not SQLite, a database of
 * another program, a missing file, damaged pages, newer and older schema versions, a read-only
 * file, and server roles with too few grants. OpenProblem turns an open into its refusal text,
 * empty on success, so most checks compare whole messages. SQLite cases alter files in the
 * fixture's folder between opens with QFile and ExecuteSql. Server cases need a test database and
 * are skipped through SKARVEL_NEED_TEST_DATABASE without one. The last test opens one fresh
 * database from eight threads at once and checks that the archive's marker row is written once.
 */
#include "archive_fixture.h"
#include "sql_probe.h"

#include <QDir>
#include <QFile>

#include <array>
#include <thread>
#include <vector>

namespace skarvel::test {
namespace {

using ArchiveOpenTest = ArchiveFixture;

// Opens with Write access and the program's own upgrade list unless told otherwise; the store is
// released on return, so the file is closed again before the caller's next step.
QString OpenProblem(const QString& path, ArchiveAccess access = ArchiveAccess::Write,
                    std::span<const SchemaUpgrade> upgrades = ArchiveUpgrades())
{
    QString problem;
    const auto store = OpenSqliteArchive(path, access, problem, upgrades);
    // An empty result means the open succeeded, whatever text problem may hold.
    return store ? QString() : problem;
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST_F(ArchiveOpenTest, WhatIsNoArchiveOfOursIsRefusedWithTheReason)
{
    const QString text = folder_.filePath("notes.sqlite");
    // A page-sized file of one repeated byte lacks the SQLite header, so it must be refused as no
    // archive at all.
    ASSERT_TRUE(WriteBytes(text, QByteArray(4096, 'x')));
    // OpenProblem is called a second time only to print the message when the check fails.
    EXPECT_TRUE(OpenProblem(text).contains("is no archive")) << OpenProblem(text).toStdString();

    const QString foreign = folder_.filePath("foreign.sqlite");
    // A real SQLite database whose tables are not the archive's gets its own, more specific
    // reason, checked word for word.
    ASSERT_TRUE(ExecuteSql(foreign, "CREATE TABLE contacts (name TEXT)"));
    EXPECT_EQ(OpenProblem(foreign), foreign + " is no archive: an SQLite database of another program");

    // Read access must not create a file that is not there, as the next line checks.
    EXPECT_TRUE(OpenProblem(folder_.filePath("missing.sqlite"), ArchiveAccess::Read).contains("no such file"));
    EXPECT_FALSE(QFile::exists(folder_.filePath("missing.sqlite")));
}

TEST_F(ArchiveOpenTest, ADamagedArchiveIsReportedAsDamaged)
{
    {
        // Two hundred frames make the file span many pages, so the overwrite below reaches the
        // tables and not just free space.
        auto store = Open();
        std::vector<ArchivedFrame> frames;
        for (int i = 0; i < 200; ++i)
            frames.push_back(Heard(PassObcFrame(i), "a.csv", 1661860800000 + i));
        Add(*store, frames);
    }
    // Pages after the first overwritten: the header still says SQLite, the tables do not.
    QFile file(ArchivePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(4096));
    // Every byte from offset 4096 to the end is replaced by one repeated fill byte, leaving the
    // header page intact.
    file.write(QByteArray(static_cast<int>(file.size() - 4096), '\xA5'));
    file.close();
    QString problem;
    const auto store = OpenSqliteArchive(ArchivePath(), ArchiveAccess::Read, problem);
    // Either outcome passes: the damage may be found while opening, or only when a read touches
    // the overwritten pages, and both must name the problem.
    if (!store) {
        EXPECT_TRUE(problem.contains("damaged") || problem.contains("no archive")) << problem.toStdString();
        return;
    }
    // An empty range makes the read walk the whole table, so it reaches damaged pages; Problem()
    // must then carry SQLite's "malformed" wording.
    EXPECT_FALSE(store->ReadRecords(TableKind::Obc, {}, [](const ArchivedRecord&) {}));
    EXPECT_TRUE(store->Problem().contains("malformed")) << store->Problem().toStdString();
}

TEST_F(ArchiveOpenTest, ANewerArchiveIsRefusedAndAnOlderOneUpgradedAfterACopy)
{
    {
        // Records over three days in a first-version archive: the same tables, no reductions.
        auto store = Open();
        std::vector<ArchivedFrame> frames;
        // Frames 40,000,000 ms (about 11.1 h) apart from noon land at 12:00 and 23:06 of the first
        // day, 10:13 and 21:20 of the second, 08:26 and 19:33 of the third: two per day, which is
        // why beacon_day ends with 3 rows.
        for (int i = 0; i < 6; ++i)
            frames.push_back(Heard(PassBeaconFrame(i), "a.csv", 1661860800000 + i * 40'000'000LL));
        // The untimed frame is stored as a record but belongs to no bucket, so the reduction sums
        // below are 6 while the copy holds 7 beacons.
        frames.push_back(Heard(PassBeaconFrame(9), "a.kss", UnknownTime));
        Add(*store, frames);
    }
    std::string firstVersion;
    // Dropping all six reduction tables leaves the layout of the first archive version.
    for (const char* table : {"beacon", "obc"}) {
        for (const char* level : {"minute", "hour", "day"})
            firstVersion += std::string("DROP TABLE ") + table + "_" + level + ";";
    }
    ASSERT_TRUE(ExecuteSql(ArchivePath(), firstVersion));
    // A version above what the program reads must be refused before anything is changed, with both
    // numbers in the message.
    ASSERT_TRUE(ExecuteSql(ArchivePath(), "PRAGMA user_version = 7"));
    EXPECT_EQ(OpenProblem(ArchivePath()),
              ArchivePath()
                  + " holds archive version 7, newer than this program reads (2): use a newer version of "
                    "the program");

    // Back at version 1, the open must upgrade the file instead of refusing it.
    ASSERT_TRUE(ExecuteSql(ArchivePath(), "PRAGMA user_version = 1"));
    EXPECT_EQ(OpenProblem(ArchivePath()), QString());
    // After the upgrade the file reports version 2 and the rebuilt reductions are checked at every
    // level.
    EXPECT_EQ(QueryNumber(ArchivePath(), "PRAGMA user_version"), 2);
    // The reductions hold every timed record, at each level.
    for (const char* level : {"minute", "hour", "day"}) {
        EXPECT_EQ(QueryNumber(ArchivePath(), std::string("SELECT sum(records) FROM beacon_") + level), 6) << level;
    }
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT count(*) FROM beacon_day"), 3);
    // The upgrade leaves a copy named path plus ".v1.bak" that still holds the file as it was:
    // version 1, no reduction tables, all seven beacons.
    const QString copy = ArchivePath() + ".v1.bak";
    EXPECT_EQ(QueryNumber(copy, "PRAGMA user_version"), 1);
    EXPECT_EQ(QueryNumber(copy, "SELECT count(*) FROM sqlite_schema WHERE name = 'beacon_minute'"), 0);
    EXPECT_EQ(QueryNumber(copy, "SELECT count(*) FROM beacon"), 7);
}

TEST_F(ArchiveOpenTest, AReadOnlyArchiveCanBeReadButNotAddedTo)
{
    {
        auto store = Open();
        Add(*store, {Heard(PassBeaconFrame(0), "a.csv", 1661860800000)});
    }
    // Removes every write permission; the owner and user flags name the same bits.
    QFile::setPermissions(ArchivePath(), QFile::ReadOwner | QFile::ReadUser);
    // A user such as root can still write, so the refusal could not be observed and the test is
    // skipped.
    if (QFileInfo(ArchivePath()).isWritable())
        GTEST_SKIP() << "runs as a user whom permissions do not stop";
    // Write access is refused with a reason of its own, while Read access below still opens the
    // file and finds the one record.
    EXPECT_EQ(OpenProblem(ArchivePath()), ArchivePath() + " is read-only: nothing can be added to it");
    QString problem;
    auto store = OpenSqliteArchive(ArchivePath(), ArchiveAccess::Read, problem);
    ASSERT_TRUE(store) << problem.toStdString();
    EXPECT_EQ(ReadAll(*store, TableKind::Beacon).size(), 1u);
}

// Roles of the server's own: one that may not create the tables is told which grant it needs;
// one that may only read opens ranges but adds nothing; neither needs the owner's password.
TEST_F(ArchiveOpenTest, ARoleOnAServerThatMayNotCreateTheTablesIsToldWhichGrantItNeedsAndAReaderOnlyReads)
{
    const TestDatabase database;
    SKARVEL_NEED_TEST_DATABASE(database);
    // The role name takes the last path segment of the database address, so each test database
    // gets a role of its own.
    const std::string reader = "reader_" + database.Address().section(u'/', -1).toStdString();
    ASSERT_TRUE(database.Execute("CREATE ROLE " + reader + " LOGIN"));
    QString asReader = database.Address();
    // Swaps the owner's user name in the address for the new role's name, keeping host and
    // database.
    asReader.replace(QStringLiteral("//skarvel@"), QStringLiteral("//") + QString::fromStdString(reader) + u'@');

    QString problem;
    // The fresh role lacks CREATE on schema public, so a write open must fail and name the grant;
    // a read open fails too because no tables exist yet.
    EXPECT_FALSE(OpenArchive(asReader, ArchiveAccess::Write, problem));
    EXPECT_TRUE(problem.contains("GRANT CREATE ON SCHEMA public")) << problem.toStdString();
    EXPECT_FALSE(OpenArchive(asReader, ArchiveAccess::Read, problem));
    EXPECT_TRUE(problem.endsWith("holds no archive of this program")) << problem.toStdString();

    {
        // The owner makes the tables and adds one record; the block closes the owner's store
        // before the reader opens.
        auto owner = OpenArchive(database.Address(), ArchiveAccess::Write, problem);
        ASSERT_TRUE(owner) << problem.toStdString();
        AddCounts counts;
        ASSERT_TRUE(owner->Add(std::vector{Heard(PassBeaconFrame(0), "a.csv", 1661860800000)}, counts));
    }
    // With SELECT alone the reader can tally the record but every insert fails with the server's
    // "permission denied".
    ASSERT_TRUE(database.Execute("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + reader));
    auto store = OpenArchive(asReader, ArchiveAccess::Read, problem);
    ASSERT_TRUE(store) << problem.toStdString();
    EXPECT_EQ(store->Tally(TableKind::Beacon, {})->records, 1);
    AddCounts counts;
    EXPECT_FALSE(store->Add(std::vector{Heard(PassBeaconFrame(1), "a.csv", 1661860900000)}, counts));
    EXPECT_TRUE(store->Problem().contains("permission denied")) << store->Problem().toStdString();
    // Roles outlive their database: this one goes with the test.
    EXPECT_TRUE(database.Execute("DROP OWNED BY " + reader + "; DROP ROLE " + reader));
}

// Stations started at once on a fresh database: one makes the tables, the others find them.
TEST_F(ArchiveOpenTest, StationsStartingAtOnceOnAServerMakeItsTablesOnce)
{
    const TestDatabase database;
    SKARVEL_NEED_TEST_DATABASE(database);
    // Eight openers race on one fresh database; each must either create the tables or find them
    // made by another.
    constexpr int Stations = 8;
    std::array<QString, Stations> problems;
    std::vector<std::thread> starting;
    for (int i = 0; i < Stations; ++i) {
        // Each thread writes only its own slot of problems and i is captured by value, so the
        // slots need no lock.
        starting.emplace_back([&, i] {
            // The prefix marks a failed open, since a successful one may still leave text in its
            // slot.
            if (!OpenArchive(database.Address(), ArchiveAccess::Write, problems[static_cast<size_t>(i)]))
                problems[static_cast<size_t>(i)].prepend(u"refused: "_qs);
        });
    }
    // All threads are joined before problems is read.
    for (std::thread& station : starting)
        station.join();
    for (const QString& problem : problems)
        EXPECT_FALSE(problem.startsWith(u"refused: "_qs)) << problem.toStdString();
    // Exactly one row in the marker table shows the racing creators did not each add their own.
    EXPECT_EQ(database.QueryNumber("SELECT count(*) FROM skarvel_archive"), 1);
}

}  // namespace
}  // namespace skarvel::test
