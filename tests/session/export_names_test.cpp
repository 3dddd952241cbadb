/*
 * Checks the default names a Session gives its exports before any file is read, working in a
 * temporary current folder. The first export that writes fixes the base name the later ones share.
 * A refused CSV export fixes none, and InputPath stays empty throughout. After a capture is read,
 * names follow that file, with its folder. A screenshot base steps past a file already at one of
 * its names, and the exports after it take its name.
 */
#include "session/session.h"

#include "capture_encoding.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// A fixed locale keeps formatted numbers independent of the machine running the tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);

// Answers no for every file. ScreenshotBase thus treats any existing file at a candidate name as
// one to step past, as the second test shows.
bool NeverOwn(const QString&)
{
    return false;
}

constexpr ExportFileKind ScreenshotFiles[] = {{u".bmp", NeverOwn}, {u".png", NeverOwn}};

// The exports' names when no file was read, in the working folder as the window has it.
class ExportNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // TearDown restores the folder saved in previousFolder, which is taken when the fixture is
        // built, before this change.
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    ExportResult Tlm() { return session.WriteTlmFile(CatalogueReportTexts({}), English); }

    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    Session session;
};

TEST_F(ExportNamesTest, TheFirstDefaultNamesTheLaterExportsAndTheInputPathStaysUnset)
{
    // A CSV with nothing read is refused and fixes no name. The TLM export after it sets the base
    // skarvel.
    EXPECT_EQ(session.WriteCsvFile(English).Status, "no input file");
    EXPECT_EQ(Tlm().Status, "skarvel.tlm has been written");
    EXPECT_EQ(Tlm().Status, "skarvel.tlm has been written");
    EXPECT_EQ(session.WriteMagFiles(English).Status, "skarvel_mmc_mag.csv and skarvel_mpu_mag.csv have been written");
    EXPECT_EQ(session.WriteCsvFile(English).Status, "skarvel.csv has been written");
    // The screenshot name is the TLM file name with .bmp appended.
    EXPECT_EQ(session.ScreenshotBase(ScreenshotFiles).named, "skarvel.tlm.bmp");
    EXPECT_EQ(session.State().InputPath, QString());

    // A file read names them from then on.
    const QString pass = folder.filePath("pass.kss");
    QFile file(pass);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(capturegen::KissDataFrame(test::PassBeaconFrame(0)));
    file.close();
    test::RecordingSink sink;
    session.ReadFile(pass, InputKind::KissCapture, sink);
    // Once a capture is read, the TLM is written beside it under the capture's name and full path.
    EXPECT_EQ(Tlm().Status, folder.filePath("pass.tlm") + " has been written");
    EXPECT_EQ(session.ScreenshotBase(ScreenshotFiles).named, "pass.bmp");
}

TEST_F(ExportNamesTest, EachDefaultHoldsWhenItsExportComesFirst)
{
    // A session of its own, so its magnetometer export is the first one it makes.
    Session mag;
    EXPECT_EQ(mag.WriteMagFiles(English).Status, "skarvel_mmc_mag.csv and skarvel_mpu_mag.csv have been written");
    EXPECT_EQ(mag.WriteTablesCsv().Status, "skarvel_beacon.csv and skarvel_obc.csv have been written");

    // A screenshot's base steps past a file of the user's at its PNG name.
    QFile user(folder.filePath("quorrel_screenshot.png"));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.close();
    const ScreenshotTarget shot = session.ScreenshotBase(ScreenshotFiles);
    EXPECT_EQ(shot.named, "quorrel_screenshot.bmp");
    // quorrel_screenshot.png already exists, so the base steps to _2 while the name shown stays
    // unchanged.
    EXPECT_EQ(shot.base, "quorrel_screenshot_2");
    // The TLM export then takes the screenshot's name, not skarvel.
    EXPECT_EQ(Tlm().Status, "quorrel_screenshot.tlm has been written");
}

}  // namespace
}  // namespace skarvel
