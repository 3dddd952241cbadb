/*
 * Checks how OutputName builds an export path from an input path and an ending. It keeps the
 * input's folder and takes the file name up to its first dot, where a leading dot does not count,
 * then adds the ending. When that result would be the input file itself, the tests expect _beacon
 * before the ending.
 */
#include "export/output_name.h"

#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel::testing {
namespace {

TEST(OutputName, TakesTheFileNameUpToItsFirstDotInTheInputsFolder)
{
    // Dots in folder names are ignored, and a name without a dot is kept whole. skarvel.tlm maps
    // onto itself because none of these files is created.
    const struct {
        QString input;
        QString ending;
        QString expected;
    } cases[] = {
        {"/sat/pass1.kss", ".csv", "/sat/pass1.csv"},
        {"/data.old/pass.kss", ".csv", "/data.old/pass.csv"},
        {"/home/op/.local/pass.kss", ".tlm", "/home/op/.local/pass.tlm"},
        {"/sat/pass.2022.kss", "_mmc_mag.csv", "/sat/pass_mmc_mag.csv"},
        {"/sat/pass", ".csv", "/sat/pass.csv"},
        {"/sat/.pass.kss", ".csv", "/sat/.pass.csv"},
        {"pass1.kss", ".csv", "pass1.csv"},
        {"skarvel.tlm", ".tlm", "skarvel.tlm"},
        {"skarvel.txt", "_mpu_mag.csv", "skarvel_mpu_mag.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputName(c.input, c.ending), c.expected) << c.input.toStdString();
}

TEST(OutputName, NeverNamesTheInputFileItself)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("pass1.csv");
    QFile(input).open(QIODevice::WriteOnly);
    EXPECT_EQ(OutputName(input, u".csv"), folder.filePath("pass1_beacon.csv"));

    // The same file under another spelling of its path, and through a link.
    const QString roundabout = folder.path() + "/./sub/../pass1.csv";
    // sub must exist for sub/.. to lead back to the folder; the result keeps the caller's spelling
    // of the path.
    QDir(folder.path()).mkdir("sub");
    EXPECT_EQ(OutputName(roundabout, u".csv"), folder.path() + "/./sub/../pass1_beacon.csv");
    const QString upperCase = folder.filePath("PASS2.CSV");
    QFile(upperCase).open(QIODevice::WriteOnly);
    // PASS2.csv links to the input, so the plain result would reach the input through the link.
    ASSERT_TRUE(QFile::link(upperCase, folder.filePath("PASS2.csv")));
    EXPECT_EQ(OutputName(upperCase, u".csv"), folder.filePath("PASS2_beacon.csv"));

    // Another file of the name is no input: it is replaced as before.
    EXPECT_EQ(OutputName(folder.filePath("pass1.kss"), u".csv"), input);
}

}  // namespace
}  // namespace skarvel::testing
