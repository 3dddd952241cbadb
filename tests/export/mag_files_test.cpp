/*
 * Checks the two magnetometer CSV files built from OBC records, the MMC file from channels 36..38
 * and the MPU file from 39..41. Each line holds the stamp, x, y, z, the strength f and a
 * direction. MagDirection keeps the previous direction whenever x and y are both zero. One running
 * direction is carried from the end of the MMC file into the first line of the MPU file. Further
 * tests cover decimal commas, hostile stamps and writing both files beside the input.
 */
#include "export/mag_files.h"

#include "export_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace skarvel::test {
namespace {

TEST(MagDirection, UsesTheFilesPiAndKeepsTheDirectionWithoutXAndY)
{
    // The expected degrees are not exact: the case 1, 1 gives 45.0000000058758 rather than 45, and
    // the 5e-13 tolerance pins the function's own pi. The case 5, 0, 7 still gives 0, so previous
    // does not count once x or y is set, while 0, 0 returns it unchanged.
    const struct {
        double x, y, previous;
        double expected;
    } cases[] = {
        {1, 1, 0, 45.0000000058758},
        {3, 4, 0, 53.1301023589702},
        {-20000, 10000, 0, 153.434948814639},
        {0, 5, 0, 90},
        {0, -5, 0, 270},
        {-5, 0, 0, 180},
        {5, 0, 7, 0},
        {0, 0, 123.5, 123.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MagDirection(c.x, c.y, c.previous), c.expected, 5e-13) << c.x << ", " << c.y;
}

// MMC values in channels 36..38, MPU values in 39..41.
RecordTables Tables()
{
    // Channels missing from a record are written as 0, and the beacon record in between adds no
    // line. The second record gives f = sqrt(3² + 4² + 12²) = 13.
    RecordTables tables;
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:00", {{36, 1}, {37, 1}, {39, 0}, {40, 0}, {41, 0}});
    AddRecord(tables, TableKind::Beacon, "2022-08-30 12:00:05", {{0, 99}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:10", {{36, 3}, {37, 4}, {38, 12}, {39, 0.5}, {40, -5}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:20", {{36, -20000}, {37, 10000}, {41, 2.25}});
    AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:30", {{38, 0.5}, {39, -7}});
    return tables;
}

TEST(MagFiles, WriteBothSensorsWithOneRunningDirection)
{
    const std::string header = "timestamp;mag_x;mag_y;mag_z;f;dir\r\n";
    const MagFilesText english = MagFilesTexts(Tables(), English);
    // In the 12:00:30 MMC line x = y = 0, so it repeats 153.434948814639 from the line before.
    EXPECT_EQ(english.Mmc,
              header
                  + "2022-08-30 12:00:00;1;1;0;1.4142135623731;45.0000000058758\r\n"
                    "2022-08-30 12:00:10;3;4;12;13;53.1301023589702\r\n"
                    "2022-08-30 12:00:20;-20000;10000;0;22360.6797749979;153.434948814639\r\n"
                    "2022-08-30 12:00:30;0;0;0.5;0.5;153.434948814639\r\n");
    // The MPU file starts with the direction the MMC file ended with.
    EXPECT_EQ(english.Mpu,
              header
                  + "2022-08-30 12:00:00;0;0;0;0;153.434948814639\r\n"
                    "2022-08-30 12:00:10;0.5;-5;0;5.02493781056044;275.710593136754\r\n"
                    "2022-08-30 12:00:20;0;0;2.25;2.25;275.710593136754\r\n"
                    "2022-08-30 12:00:30;-7;0;0;7;180\r\n");

    // German changes only the decimal separator; fields stay split by semicolons. The first 60
    // characters after the header are exactly the first record line with its CR LF.
    const MagFilesText german = MagFilesTexts(Tables(), German);
    EXPECT_EQ(german.Mmc.substr(header.size()).substr(0, 60),
              "2022-08-30 12:00:00;1;1;0;1,4142135623731;45,0000000058758\r\n");
    EXPECT_NE(german.Mpu.find("2022-08-30 12:00:10;0,5;-5;0;5,02493781056044;275,710593136754\r\n"), std::string::npos);

    const MagFilesText empty = MagFilesTexts(RecordTables(), English);
    EXPECT_EQ(empty.Mmc, header);
    EXPECT_EQ(empty.Mpu, header);
}

// The last field of a file's line.
std::string DirectionOfLine(const std::string& file, bool last)
{
    // When last is set, the final CR LF ends the last record line; otherwise the second CR LF ends
    // the first record line, after the header. The field is the text between the last semicolon
    // before that end and the end itself.
    const size_t lineEnd = last ? file.rfind("\r\n") : file.find("\r\n", file.find("\r\n") + 2);
    return file.substr(file.rfind(';', lineEnd) + 1, lineEnd - file.rfind(';', lineEnd) - 1);
}

// The MPU file is written on its own, yet its first record, which has no direction, repeats the
// one the MMC file ended with.
TEST(MagFiles, TheMpuFileStartsWithTheDirectionTheMmcFileEndsWith)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only MMC channels are filled, so every MPU record has x = y = 0 and must carry on the MMC
    // file's last direction. A NaN pair keeps the earlier direction just as a zero pair does, and
    // with no direction ever set the MPU file starts at 0.
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> mmc;
        std::string direction;
    } cases[] = {
        {"last MMC record without x and y", {{3, 4}, {0, 0}}, "53.1301023589702"},
        {"last MMC record not a number", {{3, 4}, {nan, nan}}, "53.1301023589702"},
        {"last MMC record due south", {{3, 4}, {0, -5}}, "270"},
        {"no MMC record with a direction", {{0, 0}, {0, 0}}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordTables tables;
        for (const auto& [x, y] : c.mmc)
            AddRecord(tables, TableKind::Obc, "2022-08-30 12:00:00", {{36, x}, {37, y}});
        const MagFilesText files = MagFilesTexts(tables, English);
        EXPECT_EQ(DirectionOfLine(files.Mmc, true), c.direction);
        EXPECT_EQ(DirectionOfLine(files.Mpu, false), c.direction);
    }
}

TEST(MagFiles, StampsFromOutsideCannotChangeTheShapeOfTheFiles)
{
    RecordTables tables;
    // The expected line puts an apostrophe before the leading = and turns each quote, semicolon,
    // CR and LF into a space. The record therefore stays one line of six fields; x = 1, y = 0
    // gives f 1 and direction 0.
    AddRecord(tables, TableKind::Obc, "=HYPERLINK(\"x\";1)\r\nevil;1;2;3;4;5", {{36, 1}});
    const MagFilesText texts = MagFilesTexts(tables, English);
    EXPECT_EQ(texts.Mmc.substr(texts.Mmc.find("\r\n") + 2), "'=HYPERLINK( x  1)  evil 1 2 3 4 5;1;0;0;1;0\r\n");
}

// During each test the temporary folder is the process's current folder. previousFolder is read
// when the fixture is built, before SetUp, and TearDown puts it back.
class WriteMagFilesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(folder.path()); }
    void TearDown() override { QDir::setCurrent(previousFolder); }
};

TEST_F(WriteMagFilesTest, NamesBothFilesAfterTheInputAndInTheStatus)
{
    QString inputPath = folder.filePath("pass1.kss");
    const ExportResult result = WriteMagFiles(inputPath, Tables(), English);
    EXPECT_EQ(result.Status,
              folder.filePath("pass1_mmc_mag.csv") + " and " + folder.filePath("pass1_mpu_mag.csv")
                  + " have been written");
    const MagFilesText texts = MagFilesTexts(Tables(), English);
    EXPECT_EQ(FileBytes(folder.filePath("pass1_mmc_mag.csv")), texts.Mmc);
    EXPECT_EQ(FileBytes(folder.filePath("pass1_mpu_mag.csv")), texts.Mpu);
}

TEST_F(WriteMagFilesTest, StopsAtTheFirstFileThatCannotBeWritten)
{
    // The folder gone does not exist. The MMC file, written first, fails, and the status names it
    // rather than the MPU file.
    QString inputPath = folder.filePath("gone/pass.kss");
    const ExportResult result = WriteMagFiles(inputPath, Tables(), English);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Status.startsWith(folder.filePath("gone/pass_mmc_mag.csv") + " could not be written: "));
}

}  // namespace
}  // namespace skarvel::test
