// Replays every committed fuzz input, seeds and former crashes alike, through the same
// harnesses the fuzz targets run, so each crash ever found stays fixed.
#include "fuzz/harnesses.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace skarvel::fuzz {

// The test list names a harness, not its bytes (found by argument lookup, so beside Harness).
void PrintTo(const Harness& harness, std::ostream* out)
{
    *out << harness.name;
}

namespace {

QStringList InputFiles(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QString InputFolder(const char* kind, const Harness& harness)
{
    return QStringLiteral(SKARVEL_FUZZ_INPUTS "/%1/%2")
        .arg(QLatin1StringView(kind),
             QLatin1StringView(harness.name.data(), static_cast<qsizetype>(harness.name.size())));
}

class ReplayTest : public ::testing::TestWithParam<Harness> {};

TEST_P(ReplayTest, SeedsAndFormerCrashesRunClean)
{
    const Harness& harness = GetParam();
    const QStringList seeds = InputFiles(InputFolder("corpus", harness));
    ASSERT_FALSE(seeds.isEmpty()) << "every fuzz target has seeds";

    for (const QString& path : seeds + InputFiles(InputFolder("regressions", harness))) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray input = file.readAll();
        // A harness stops the process on a fault: the last name printed is the culprit.
        std::cerr << "replaying " << path.toStdString() << '\n';
        harness.run(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, ReplayTest, ::testing::ValuesIn(Harnesses().begin(), Harnesses().end()),
                         [](const ::testing::TestParamInfo<Harness>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace skarvel::fuzz
