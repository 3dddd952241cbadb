/*
 * Base for tests that write input files into a temporary folder and check the ProgramState they
 * fill. Timestamps and Times read records 1 through Count of a table in order, so expected lists
 * compare by position.
 */
#pragma once

#include "core/program_state.h"
#include "support/recording_sink.h"
#include "support/text_printer.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace skarvel::test {

// A fresh program state, a recording sink, a folder for the files a test reads, and the
// default locale put back afterwards.
class CaptureFixture : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ProgramState state;
    RecordingSink sink;
    // Built from the default locale when the fixture is made, so TearDown undoes any
    // QLocale::setDefault a test made.
    QLocale previousLocale;

    void TearDown() override { QLocale::setDefault(previousLocale); }

    // The file closes when it goes out of scope, so its bytes are on disk before the path is
    // returned; a failed open fails the test without ending it.
    QString WriteFile(const QByteArray& bytes, const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QStringList Timestamps(TableKind table) const
    {
        QStringList stamps;
        for (int i = 1; i <= state.tables.Count(table); ++i)
            stamps << state.tables.Record(table, i).RxTimestamp();
        return stamps;
    }

    std::vector<UtcMilliseconds> Times(TableKind table) const
    {
        std::vector<UtcMilliseconds> times;
        for (int i = 1; i <= state.tables.Count(table); ++i)
            times.push_back(state.tables.Record(table, i).RxTime);
        return times;
    }
};

}  // namespace skarvel::test
