#pragma once

#include "archive/archive_open.h"
#include "archive/archive_store.h"
#include "archive/sqlite_store.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "sql_probe.h"
#include "support/test_frames.h"
#include "support/test_postgres.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace skarvel::test {

// An archive file in a folder of its own, and frames made ready for it.
class ArchiveFixture : public ::testing::Test {
protected:
    QString ArchivePath() const { return folder_.filePath(QStringLiteral("mission.sqlite")); }

    std::unique_ptr<ArchiveStore> Open(ArchiveAccess access = ArchiveAccess::Write)
    {
        QString problem;
        auto store = OpenSqliteArchive(ArchivePath(), access, problem);
        EXPECT_TRUE(store) << problem.toStdString();
        return store;
    }

    // A frame as a reader decodes it, heard by source at time (UnknownTime: no time).
    static ArchivedFrame Heard(const QByteArray& ax25, const QString& source, UtcMilliseconds time,
                               const QString& stamp = QStringLiteral("stamp"))
    {
        Frame frame;
        frame.ax25 = ax25;
        const DecodedRecord record = DecodeFrame(frame);
        ArchivedFrame heard;
        heard.SetAx25(ax25);
        heard.table = record.table.value_or(TableKind::Beacon);
        heard.values = record.values;
        heard.filled = record.filled;
        heard.time = time;
        heard.stamp = stamp.toUtf8();
        heard.source = source;
        return heard;
    }

    static AddCounts Add(ArchiveStore& store, const std::vector<ArchivedFrame>& frames)
    {
        AddCounts counts;
        EXPECT_TRUE(store.Add(frames, counts)) << store.Problem().toStdString();
        return counts;
    }

    struct Read {
        UtcMilliseconds time;
        QString stamp;
        int filled;
        std::vector<double> own;
    };
    static std::vector<Read> ReadAll(ArchiveStore& store, TableKind table, const TimeRange& range = {})
    {
        std::vector<Read> records;
        const int count = table == TableKind::Beacon ? FirstObcChannel : ChannelCount - FirstObcChannel;
        EXPECT_TRUE(store.ReadRecords(table, range, [&](const ArchivedRecord& record) {
            records.push_back({record.time, record.stamp.toString(), record.filled,
                               std::vector<double>(record.own, record.own + count)});
        }));
        return records;
    }

    QTemporaryDir folder_;
};

enum class StoreKind { Sqlite, Postgres };

// The archive's behaviour, the same on either store: an SQLite file, or a database of its own on
// the test server.
class StoreFixture : public ArchiveFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        if (GetParam() != StoreKind::Postgres)
            return;
        database_ = std::make_unique<TestDatabase>();
        SKARVEL_NEED_TEST_DATABASE(*database_);
    }

    QString Address() const { return database_ ? database_->Address() : ArchivePath(); }

    std::unique_ptr<ArchiveStore> Open(ArchiveAccess access = ArchiveAccess::Write)
    {
        QString problem;
        auto store = OpenArchive(Address(), access, problem);
        EXPECT_TRUE(store) << problem.toStdString();
        return store;
    }

public:
    // The first column of the first row of a query on the store, as a number; -1 when it fails.
    std::int64_t Query(const std::string& sql) const
    {
        return database_ ? database_->QueryNumber(sql) : QueryNumber(ArchivePath(), sql);
    }
    bool Execute(const std::string& sql) const
    {
        return database_ ? database_->Execute(sql) : ExecuteSql(ArchivePath(), sql);
    }
    // The column of a record's time in milliseconds.
    std::string TimeColumn() const { return database_ ? "rx_ms" : "rx_time"; }

private:
    std::unique_ptr<TestDatabase> database_;
};

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace skarvel::test
