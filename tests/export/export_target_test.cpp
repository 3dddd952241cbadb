/*
 * Tests how exports choose their output paths. OutputBase cuts the input's file name at its first
 * dot. ChooseExportBase tries pass, pass_2, pass_3 and so on until each file of the given kinds at
 * that base is either absent or an earlier export of that kind, and reports each file as Missing
 * or OwnExport. Helpers place files, folders, links, pipes and device nodes in a temporary folder,
 * then run all four exports in both orders. Every file that no status names must then be left byte
 * for byte, and link for link.
 */
#include "export/export_target.h"
#include "export/beacon_csv.h"
#include "export/mag_files.h"
#include "export/output_name.h"
#include "export/tables_csv.h"
#include "export/tlm_report.h"

#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace skarvel::test {
namespace {

TEST(OutputBase, TakesTheFileNameUpToItsFirstDotInTheInputsFolder)
{
    // A leading dot belongs to the name, so "/sat/.pass.kss" is cut at its second dot. A name
    // without any dot stays whole, and a dot in a folder name is never used.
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
    {"beacon table", TableCsvText(RecordTables(), TableKind::Beacon)},
    {"obc table", TableCsvText(RecordTables(), TableKind::Obc)},
};

// name is relative to the test folder.
struct Stands {
    QString name;
    std::string what;  // a key of Contents, or "folder", "link to <name>", "dangling link"
};

// Whether a test may make device nodes here: only root may.
bool CanMakeDevices()
{
    return ::geteuid() == 0;
}

// Creates whatever stands.what names at that name in the folder.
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
        // substr(8) drops the "link to " prefix. The target is used as given, so it resolves
        // relative to the link's own folder.
        QFile::link(QString::fromStdString(stands.what.substr(8)), path);
    } else if (stands.what == "dangling link") {
        // "nowhere" is never created, so the link points at nothing.
        QFile::link(folder.filePath("nowhere"), path);
    } else {
        // Any other value of what must be a key of Contents; at() throws for an unknown one.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(Contents.at(stands.what).c_str());
    }
}

// Each kind pairs a file ending with the check that recognises an export of that kind; the
// magnetometer export is a pair of endings that share one base.
constexpr ExportFileKind CsvFiles[] = {{u".csv", IsBeaconCsvFile}};
constexpr ExportFileKind TlmFiles[] = {{u".tlm", IsTlmReportFile}};
constexpr ExportFileKind MagFiles[] = {{u"_mmc_mag.csv", IsMagFile}, {u"_mpu_mag.csv", IsMagFile}};

TEST(ChooseExportBase, ReplacesOnlyItsOwnEarlierExportAndOtherwiseTakesTheFirstFreeName)
{
    // Anything that is not a regular file holding this kind's own export counts as taken: another
    // export's text, a folder, a pipe, a device, or a link, even one to a real CSV. For the
    // magnetometer pair both files must be ours, or the base moves on, with both states Missing.
    const struct {
        const char* name;
        std::span<const ExportFileKind> kinds;
        std::vector<Stands> before;
        QString chosen;
        std::vector<TargetState> states;
    } cases[] = {
        {"nothing there", CsvFiles, {}, "pass", {TargetState::Missing}},
        {"an earlier beacon CSV", CsvFiles, {{"pass.csv", "csv"}}, "pass", {TargetState::OwnExport}},
        {"the SatNOGS export of the pass", CsvFiles, {{"pass.csv", "satnogs"}}, "pass_2", {TargetState::Missing}},
        {"taken twice", CsvFiles, {{"pass.csv", "satnogs"}, {"pass_2.csv", "tlm"}}, "pass_3", {TargetState::Missing}},
        {"the second name is its own",
         CsvFiles,
         {{"pass.csv", "satnogs"}, {"pass_2.csv", "csv"}},
         "pass_2",
         {TargetState::OwnExport}},
        {"a folder", CsvFiles, {{"pass.csv", "folder"}}, "pass_2", {TargetState::Missing}},
        {"a link to its own export",
         CsvFiles,
         {{"real.csv", "csv"}, {"pass.csv", "link to real.csv"}},
         "pass_2",
         {TargetState::Missing}},
        {"a dangling link", CsvFiles, {{"pass.csv", "dangling link"}}, "pass_2", {TargetState::Missing}},
        {"a named pipe", CsvFiles, {{"pass.csv", "named pipe"}}, "pass_2", {TargetState::Missing}},
        {"a device", CsvFiles, {{"pass.csv", "device"}}, "pass_2", {TargetState::Missing}},
        {"a report over a CSV", TlmFiles, {{"pass.tlm", "csv"}}, "pass_2", {TargetState::Missing}},
        {"an earlier report", TlmFiles, {{"pass.tlm", "tlm"}}, "pass", {TargetState::OwnExport}},
        {"magnetometer files of ours",
         MagFiles,
         {{"pass_mmc_mag.csv", "mag"}, {"pass_mpu_mag.csv", "mag"}},
         "pass",
         {TargetState::OwnExport, TargetState::OwnExport}},
        {"one of the pair is not ours",
         MagFiles,
         {{"pass_mmc_mag.csv", "mag"}, {"pass_mpu_mag.csv", "mag, a line of five fields"}},
         "pass_2",
         {TargetState::Missing, TargetState::Missing}},
    };
    for (const auto& c : cases) {
        // Making a device node needs root, so that case is skipped otherwise.
        if (std::string_view(c.name) == "a device" && !CanMakeDevices())
            continue;
        QTemporaryDir folder;
        for (const Stands& stands : c.before)
            Place(folder, stands);
        // The input is pass.kss, which none of the candidate names match.
        const auto chosen = ChooseExportBase(folder.filePath("pass"), c.kinds, folder.filePath("pass.kss"));
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->base, folder.filePath(c.chosen)) << c.name;
        EXPECT_EQ(chosen->states, c.states) << c.name;
    }
}

// pass.csv holds a beacon CSV, but it is the input, so the base moves on to pass_2.
TEST(ChooseExportBase, NeverTakesTheInputFileEvenWhenItLooksLikeAnExport)
{
    QTemporaryDir folder;
    Place(folder, {"pass.csv", "csv"});
    const auto chosen = ChooseExportBase(folder.filePath("pass"), CsvFiles, folder.filePath("pass.csv"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->base, folder.filePath("pass_2"));
}

// The four exports of a capture pass.kss, and the status line each gives.
std::vector<QString> RunExports(const QString& input, bool reversed)
{
    using Export = std::function<ExportResult()>;
    // Every export gets empty tables and the same input pass.kss.
    const std::vector<Export> exports = {
        [&] { return WriteCsvFile(input, RecordTables(), English); },
        [&] {
            QString path = input;
            return WriteTlmFile(path, CatalogueReportTexts({}), English);
        },
        [&] {
            QString path = input;
            return WriteMagFiles(path, RecordTables(), English);
        },
        [&] { return WriteTablesCsv(input, RecordTables()); },
    };
    std::vector<QString> statuses(exports.size());
    for (size_t i = 0; i < exports.size(); ++i) {
        // When reversed, the exports run last to first, but each status is stored at its own
        // index, so statuses stays in export order.
        const size_t n = reversed ? exports.size() - 1 - i : i;
        statuses[n] = exports[n]().Status;
    }
    return statuses;
}

// Whatever ran first, each export takes the first free of pass, pass_2, ... with its own ending.
TEST(WriteWindowExport, EveryExportTakesTheFirstFreeBaseWithItsOwnEnding)
{
    // Each export looks only at its own endings. In the fourth case, the two SatNOGS files push
    // the beacon CSV to pass_3. A CSV at pass.tlm, a foreign pass_mpu_mag.csv and a beacon table
    // at pass_obc.csv each push their export to pass_2.
    const struct {
        const char* name;
        std::vector<Stands> before;
        std::vector<const char*> bases;  // beacon CSV, report, magnetometer files, tables
    } cases[] = {
        {"nothing there", {}, {"pass", "pass", "pass", "pass"}},
        {"the SatNOGS export of the pass", {{"pass.csv", "satnogs"}}, {"pass_2", "pass", "pass", "pass"}},
        {"earlier exports of every kind",
         {{"pass.csv", "csv"},
          {"pass.tlm", "tlm"},
          {"pass_mmc_mag.csv", "mag"},
          {"pass_mpu_mag.csv", "mag"},
          {"pass_beacon.csv", "beacon table"},
          {"pass_obc.csv", "obc table"}},
         {"pass", "pass", "pass", "pass"}},
        {"the user's files at the first names",
         {{"pass.csv", "satnogs"},
          {"pass_2.csv", "satnogs"},
          {"pass.tlm", "csv"},
          {"pass_mpu_mag.csv", "satnogs"},
          {"pass_obc.csv", "beacon table"}},
         {"pass_3", "pass_2", "pass_2", "pass_2"}},
        {"folders and links",
         {{"pass.csv", "folder"},
          {"pass.tlm", "dangling link"},
          {"pass_mmc_mag.csv", "link to pass_2.csv"},
          {"pass_beacon.csv", "named pipe"}},
         {"pass_2", "pass_2", "pass_2", "pass_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders must give the same bases, so no export's choice depends on files another
        // export wrote before it.
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "last export first" : "first export first");
            QTemporaryDir folder;
            for (const Stands& stands : c.before)
                Place(folder, stands);
            const QString input = folder.filePath("pass.kss");
            const std::vector<QString> statuses = RunExports(input, reversed);
            const auto base = [&](size_t i) { return folder.filePath(QString::fromLatin1(c.bases[i])); };
            EXPECT_EQ(statuses[0], base(0) + ".csv has been written");
            EXPECT_EQ(statuses[1], base(1) + ".tlm has been written");
            EXPECT_EQ(statuses[2], base(2) + "_mmc_mag.csv and " + base(2) + "_mpu_mag.csv have been written");
            EXPECT_EQ(statuses[3], base(3) + "_beacon.csv and " + base(3) + "_obc.csv have been written");
            // Every file no status names is kept as it was, a link as a link.
            const QString named = QStringList(statuses.begin(), statuses.end()).join(u'\n');
            for (const Stands& stands : c.before) {
                const QString path = folder.filePath(stands.name);
                if (named.contains(path + u' '))
                    continue;
                if (Contents.contains(stands.what)) {
                    EXPECT_EQ(FileBytes(path), Contents.at(stands.what)) << stands.name.toStdString();
                }
                // Anything placed as a link, dangling or not, must still be a link, and nothing
                // else may have become one.
                EXPECT_EQ(QFileInfo(path).isSymLink(), stands.what.find("link") != std::string::npos);
            }
        }
    }
}

TEST(WriteWindowExport, KeepsForeignFilesByteForByteAndReplacesItsOwn)
{
    QTemporaryDir folder;
    Place(folder, {"pass.csv", "satnogs"});
    // Each string in the span is written as the content of the file with the matching ending.
    const std::string first[] = {"first"};
    const ExportResult created = WriteWindowExport(folder.filePath("pass.kss"), CsvFiles, first);
    EXPECT_EQ(created.Status, folder.filePath("pass_2.csv") + " has been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass.csv")), Contents.at("satnogs"));

    // "first" is no beacon CSV, so it is kept too; a real one is replaced in place.
    const std::string csv[] = {Contents.at("csv")};
    // pass_2.csv now holds "first", which is no beacon CSV, so this write takes pass_3.csv.
    EXPECT_EQ(WriteWindowExport(folder.filePath("pass.kss"), CsvFiles, csv).Status,
              folder.filePath("pass_3.csv") + " has been written");
    const std::string again[] = {Contents.at("csv") + "more"};
    // pass_3.csv holds a real beacon CSV, so it is chosen again and its content replaced.
    EXPECT_EQ(WriteWindowExport(folder.filePath("pass.kss"), CsvFiles, again).Status,
              folder.filePath("pass_3.csv") + " has been written");
    EXPECT_EQ(FileBytes(folder.filePath("pass_3.csv")), again[0]);
    EXPECT_EQ(FileBytes(folder.filePath("pass_2.csv")), "first");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

}  // namespace
}  // namespace skarvel::test
