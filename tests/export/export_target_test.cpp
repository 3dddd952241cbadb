#include "export/export_target.h"
#include "export/beacon_csv.h"
#include "export/mag_files.h"
#include "export/output_name.h"
#include "export/tlm_report.h"

#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace skarvel::test {
namespace {

TEST(OutputBase, TakesTheFileNameUpToItsFirstDotInTheInputsFolder)
{
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {"/sat/pass1.kss", "/sat/pass1"},
        {"/data.old/pass.kss", "/data.old/pass"},
        {"/home/op/.local/pass.kss", "/home/op/.local/pass"},
        {"/sat/pass.2022.kss", "/sat/pass"},
        {"/sat/pass", "/sat/pass"},
        {"/sat/.pass.kss", "/sat/.pass"},
        {"pass1.kss", "pass1"},
        {"skarvel.tlm", "skarvel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputBase(c.input), c.expected) << c.input.toStdString();
}

// Bytes of each kind of file that may stand where an export goes.
const std::map<std::string, std::string> Contents = {
    {"satnogs", "2022-08-30 12:00:00|86A2\r\n"},
    {"csv", BeaconCsvText(RecordTables(), English)},
    {"tlm", TlmReportText(CatalogueReportTexts({}), English)},
    {"mag", MagFilesTexts(RecordTables(), English).Mmc + "2022-08-30 12:00:00;1;2;3;4;5\r\n"},
    {"mag, a line of five fields", MagFilesTexts(RecordTables(), English).Mmc + "1;2;3;4;5\r\n"},
};

struct Stands {
    QString name;
    std::string what;  // a key of Contents, or "folder", "link to <name>", "dangling link"
};

// Whether a test may make device nodes here: only root may.
bool CanMakeDevices()
{
    return ::geteuid() == 0;
}

void Place(const QTemporaryDir& folder, const Stands& stands)
{
    const QString path = folder.filePath(stands.name);
    const QByteArray native = QFile::encodeName(path);
    if (stands.what == "folder") {
        QDir().mkdir(path);
    } else if (stands.what == "named pipe") {
        ::mkfifo(native.constData(), 0644);
    } else if (stands.what == "device") {
        ::mknod(native.constData(), S_IFCHR | 0666, ::makedev(1, 3));  // as /dev/null
    } else if (stands.what.starts_with("link to ")) {
        QFile::link(QString::fromStdString(stands.what.substr(8)), path);
    } else if (stands.what == "dangling link") {
        QFile::link(folder.filePath("nowhere"), path);
    } else {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(Contents.at(stands.what).c_str());
    }
}

constexpr ExportFileKind CsvFiles[] = {{u".csv", IsBeaconCsvFile}};
constexpr ExportFileKind TlmFiles[] = {{u".tlm", IsTlmReportFile}};
constexpr ExportFileKind MagFiles[] = {{u"_mmc_mag.csv", IsMagFile}, {u"_mpu_mag.csv", IsMagFile}};

TEST(ChooseExportBase, ReplacesOnlyItsOwnEarlierExportAndOtherwiseTakesTheFirstFreeName)
{
    const struct {
        const char* name;
        std::span<const ExportFileKind> kinds;
        QStringView tag;
        std::vector<Stands> before;
        QString chosen;
        std::vector<TargetState> states;
    } cases[] = {
        {"nothing there", CsvFiles, u"_beacon", {}, "pass", {TargetState::Missing}},
        {"an earlier beacon CSV", CsvFiles, u"_beacon", {{"pass.csv", "csv"}}, "pass", {TargetState::OwnExport}},
        {"the SatNOGS export of the pass",
         CsvFiles,
         u"_beacon",
         {{"pass.csv", "satnogs"}},
         "pass_beacon",
         {TargetState::Missing}},
        {"taken twice",
         CsvFiles,
         u"_beacon",
         {{"pass.csv", "satnogs"}, {"pass_beacon.csv", "tlm"}},
         "pass_beacon_2",
         {TargetState::Missing}},
        {"the second name is its own",
         CsvFiles,
         u"_beacon",
         {{"pass.csv", "satnogs"}, {"pass_beacon.csv", "csv"}},
         "pass_beacon",
         {TargetState::OwnExport}},
        {"a folder", CsvFiles, u"_beacon", {{"pass.csv", "folder"}}, "pass_beacon", {TargetState::Missing}},
        {"a link to its own export",
         CsvFiles,
         u"_beacon",
         {{"real.csv", "csv"}, {"pass.csv", "link to real.csv"}},
         "pass_beacon",
         {TargetState::Missing}},
        {"a dangling link",
         CsvFiles,
         u"_beacon",
         {{"pass.csv", "dangling link"}},
         "pass_beacon",
         {TargetState::Missing}},
        {"a named pipe", CsvFiles, u"_beacon", {{"pass.csv", "named pipe"}}, "pass_beacon", {TargetState::Missing}},
        {"a device", CsvFiles, u"_beacon", {{"pass.csv", "device"}}, "pass_beacon", {TargetState::Missing}},
        {"a report over a CSV", TlmFiles, {}, {{"pass.tlm", "csv"}}, "pass_2", {TargetState::Missing}},
        {"an earlier report", TlmFiles, {}, {{"pass.tlm", "tlm"}}, "pass", {TargetState::OwnExport}},
        {"magnetometer files of ours",
         MagFiles,
         {},
         {{"pass_mmc_mag.csv", "mag"}, {"pass_mpu_mag.csv", "mag"}},
         "pass",
         {TargetState::OwnExport, TargetState::OwnExport}},
        {"one of the pair is not ours",
         MagFiles,
         {},
         {{"pass_mmc_mag.csv", "mag"}, {"pass_mpu_mag.csv", "mag, a line of five fields"}},
         "pass_2",
         {TargetState::Missing, TargetState::Missing}},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.name) == "a device" && !CanMakeDevices())
            continue;
        QTemporaryDir folder;
        for (const Stands& stands : c.before)
            Place(folder, stands);
        const auto chosen = ChooseExportBase(folder.filePath("pass"), c.tag, c.kinds, folder.filePath("pass.kss"));
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->base, folder.filePath(c.chosen)) << c.name;
        EXPECT_EQ(chosen->states, c.states) << c.name;
    }
}

TEST(ChooseExportBase, NeverTakesTheInputFileEvenWhenItLooksLikeAnExport)
{
    QTemporaryDir folder;
    Place(folder, {"pass.csv", "csv"});
    const auto chosen = ChooseExportBase(folder.filePath("pass"), u"_beacon", CsvFiles, folder.filePath("pass.csv"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->base, folder.filePath("pass_beacon"));
}

TEST(WriteWindowExport, KeepsForeignFilesByteForByteAndReplacesItsOwn)
{
    QTemporaryDir folder;
    Place(folder, {"pass.csv", "satnogs"});
    const std::string first[] = {"first"};
    const ExportResult created = WriteWindowExport(folder.filePath("pass.kss"), u"_beacon", CsvFiles, first);
    EXPECT_EQ(created.Status, folder.filePath("pass_beacon.csv") + " has been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass.csv")), Contents.at("satnogs"));

    // "first" is no beacon CSV, so it is kept too; a real one is replaced in place.
    const std::string csv[] = {Contents.at("csv")};
    EXPECT_EQ(WriteWindowExport(folder.filePath("pass.kss"), u"_beacon", CsvFiles, csv).Status,
              folder.filePath("pass_beacon_2.csv") + " has been written");
    const std::string again[] = {Contents.at("csv") + "more"};
    EXPECT_EQ(WriteWindowExport(folder.filePath("pass.kss"), u"_beacon", CsvFiles, again).Status,
              folder.filePath("pass_beacon_2.csv") + " has been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass_beacon_2.csv")), again[0]);
    EXPECT_EQ(FileBytes(folder.filePath("pass_beacon.csv")), "first");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

}  // namespace
}  // namespace skarvel::test
