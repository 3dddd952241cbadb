/*
 * Runs skarvel-cli, and for version and help also skarvel-decoder, as child processes and checks
 * their output bytes, exit status and error messages. Exports of the sample pass are compared byte
 * for byte with golden files. The SatNOGS export of the same pass must give the same values as the
 * KISS capture. Exit status is 0 on success, 2 for bad usage and 1 for an input or output that
 * fails. Each test works in its own temporary folder, and several check afterwards that a refused
 * run left no file in it.
 */
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace skarvel::test {
namespace {

// Creates or truncates path and writes bytes into it. If the file cannot be opened, nothing is
// written and nothing is reported.
void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The CSV lines without their time-stamp field.
QList<QByteArray> ValueColumns(const QByteArray& csv)
{
    // Each row is kept from its first ';' on: "2022-08-30 12:00:00;1;2" becomes ";1;2". A row
    // without ';', such as the empty one after the last newline, gets indexOf -1 and is kept
    // whole.
    QList<QByteArray> rows = csv.split('\n');
    for (QByteArray& row : rows)
        row = row.mid(row.indexOf(';'));
    return rows;
}

class CliTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
};

// With "-" as the output, the export goes to standard output, which is compared whole against the
// golden file while standard error must stay empty.
TEST_F(CliTest, WritesTheExportsOfTheSampleCaptureByteForByte)
{
    const struct {
        QStringList arguments;
        const char* golden;
    } cases[] = {
        {{"--locale", "en_US", "--csv", "-"}, "pass_kss_en.csv"},
        {{"--locale", "de_DE", "--csv", "-"}, "pass_kss_de.csv"},
        {{"--locale", "en_US", "--tlm", "-", "--record", "3"}, "pass_kss_en_record3.tlm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const CliRun run = RunCli(c.arguments + QStringList{Sample("pass.kss")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, FileBytes(Golden(c.golden)));
        EXPECT_EQ(run.err, QByteArray());
    }

    // --mag takes a prefix, not a file, writes the two magnetometer files from it and prints
    // nothing.
    const CliRun mag = RunCli({"--locale", "de_DE", "--mag", folder.filePath("pass"), Sample("pass.kss")});
    EXPECT_EQ(mag.exitCode, 0);
    EXPECT_EQ(mag.out, QByteArray());
    EXPECT_EQ(FileBytes(folder.filePath("pass_mmc_mag.csv")), FileBytes(Golden("pass_kss_de_mmc_mag.csv")));
    EXPECT_EQ(FileBytes(folder.filePath("pass_mpu_mag.csv")), FileBytes(Golden("pass_kss_de_mpu_mag.csv")));
}

TEST_F(CliTest, SatnogsExportOfThePassGivesTheSameValuesAsTheCapture)
{
    const CliRun capture = RunCli({"--locale", "C", "--csv", "-", Sample("pass.kss")});
    const CliRun satnogs = RunCli({"--locale", "C", "--csv", "-", Sample("pass.csv")});
    ASSERT_EQ(satnogs.exitCode, 0);
    // The time stamps are written differently by the two inputs, so only the value columns are
    // compared. The SatNOGS time appears as "2022-08-30 12:00:00".
    EXPECT_EQ(ValueColumns(satnogs.out), ValueColumns(capture.out));
    EXPECT_TRUE(satnogs.out.split('\n').value(1).startsWith("2022-08-30 12:00:00;"));

    // LF line ends are read as CR LF, and the input stays as it was.
    QByteArray lfText = FileBytes(Sample("pass.csv"));
    // The export is copied with LF line ends and a capital .CSV extension. It must give the same
    // output, and the tool must leave the copy as written.
    lfText.replace("\r\n", "\n");
    const QString lfPath = folder.filePath("pass_lf.CSV");
    QFile lfFile(lfPath);
    ASSERT_TRUE(lfFile.open(QIODevice::WriteOnly));
    lfFile.write(lfText);
    lfFile.close();
    EXPECT_EQ(RunCli({"--locale", "C", "--csv", "-", lfPath}).out, satnogs.out);
    EXPECT_EQ(FileBytes(lfPath), lfText);
}

TEST_F(CliTest, WithLogPrintsTheLogAndBothCountsOfAllInputsAppended)
{
    // The capture is copied under a capital .KSS name, so the extension is recognised whatever its
    // case.
    QFile::copy(Sample("pass.kss"), folder.filePath("PASS.KSS"));
    const CliRun run = RunCli({"--log", folder.filePath("PASS.KSS"), Sample("pass.csv")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    const QList<QByteArray> lines = run.out.split('\n');
    // The capture's 288 KISS frames come first. Further on, each input has its own block of
    // counts, and the beacon and OBC totals follow.
    EXPECT_EQ(lines.value(0), "kiss frames: 288");
    EXPECT_TRUE(lines.value(1).endsWith('|'));
    EXPECT_TRUE(run.out.contains("\nfile: " + Sample("pass.csv").toUtf8()
                                 + "\nrecords from SatNOGS: 72\n"
                                   "after removing duplicates: 72\n\n"));
    EXPECT_TRUE(run.out.contains("\nbeacon records: 72\nOBC records: 72\n"));
}

TEST_F(CliTest, JsonLinesListBeaconRecordsFirstWithTheirOwnChannels)
{
    const CliRun run = RunCli({"--json", "-", Sample("pass.kss")});
    ASSERT_EQ(run.exitCode, 0);
    QList<QByteArray> lines = run.out.split('\n');
    // Every line ends in '\n', so split leaves one empty element at the end, taken off here.
    ASSERT_EQ(lines.takeLast(), QByteArray());
    ASSERT_EQ(lines.size(), 72);
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject record = QJsonDocument::fromJson(lines[i]).object();
        const bool beacon = i < 36;
        EXPECT_EQ(record.value("table").toString(), beacon ? "beacon" : "obc");
        EXPECT_EQ(record.value("record").toInt(), beacon ? i + 1 : i - 35);
        EXPECT_EQ(record.value("values").toObject().size(), beacon ? 29 : 39);
    }
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("rx_timestamp").toString(), "2022-08-30 12:00:00.000 UTC");
    EXPECT_EQ(first.value("values").toObject().value("Uptime total").toDouble(), 8412950);
    // Checked in the raw text as well: the keys come in channel order and a whole number prints
    // without a decimal point.
    EXPECT_TRUE(lines[0].contains(R"("values":{"Uptime total":8412950,"Uptime since reset":352180,)"));
    EXPECT_TRUE(lines[36].contains(R"("values":{"Timestamp":1661860810,"OBC Temp":)"));
}

TEST_F(CliTest, ExitStatusAndMessagesForBadUseAndFailures)
{
    // A folder named taken.csv serves both as an input that is a folder and as an output that
    // cannot be written.
    QDir(folder.path()).mkdir("taken.csv");
    QDir(folder.path()).mkdir("inputs");
    const QString plain = folder.filePath("inputs/plain");
    const QString huge = folder.filePath("inputs/huge.kss");
    for (const QString& path : {plain, huge}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Sparse: takes no room on disk, and the tool must refuse it before reading any of it.
    ASSERT_TRUE(QFile::resize(huge, qint64{256} * 1024 * 1024 + 1));
    // Every case must leave standard output empty. Exit 2 is for usage, 1 for a file that cannot
    // be read or written.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString errorPart;
    } cases[] = {
        {"no input", {}, 2, "no input file given"},
        {"unknown option", {"--frobnicate", Sample("pass.kss")}, 2, "frobnicate"},
        {"other extension",
         {Sample("pass.kss"), "notes.txt"},
         2,
         "notes.txt is not a valid input file: inputs are .kss (KISS capture) or .csv (SatNOGS export)"},
        {"--tlm without --record", {"--tlm", "-", Sample("pass.kss")}, 2, "--tlm and --record go together"},
        {"record 0", {"--tlm", "-", "--record", "0", Sample("pass.kss")}, 2, "--record"},
        {"record beyond the tables", {"--tlm", "-", "--record", "37", Sample("pass.kss")}, 2, "1 to 36"},
        {"unknown locale", {"--locale", "xx_nowhere", Sample("pass.kss")}, 2, "unknown locale"},
        {"mag to standard output", {"--mag", "-", Sample("pass.kss")}, 2, "--mag"},
        {"output over an input",
         {"--csv", Sample("pass.csv"), Sample("pass.csv")},
         2,
         Sample("pass.csv") + " is an input file"},
        {"missing input",
         {folder.filePath("gone.kss")},
         1,
         "cannot read " + folder.filePath("gone.kss") + ": No such file or directory"},
        {"folder as input",
         {Sample("pass.kss"), folder.filePath("taken.csv")},
         1,
         "cannot read " + folder.filePath("taken.csv") + ": it is a folder"},
        // Stands in for a file without read permission, which root would read all the same.
        {"input behind a file", {plain + "/pass.kss"}, 1, "cannot read " + plain + "/pass.kss: Not a directory"},
        {"input too large", {huge}, 1, huge + " is larger than 256 MiB and was not read"},
        {"output that cannot be written",
         {"--csv", folder.filePath("taken.csv"), Sample("pass.kss")},
         1,
         folder.filePath("taken.csv") + " could not be written: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.errorPart)) << run.err.toStdString();
        EXPECT_EQ(run.out, QByteArray());
    }
    // The inputs sit in a subfolder, so this listing sees only files the tool itself may have
    // made, and there must be none.
    EXPECT_TRUE(QFileInfo(folder.filePath("taken.csv")).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// A file of the wrong kind is an input that could not be read: named, with what kind it looks
// like, and exit 1. An empty file (a day without reception) and a capture of frames that are none
// of the satellite's are read as they are.
TEST_F(CliTest, InputOfTheWrongKindEndsInStatusOneWithWhatKindItLooksLike)
{
    const QString exportAsCapture = folder.filePath("pass.kss");
    const QString captureAsExport = folder.filePath("pass.csv");
    const QString empty = folder.filePath("day.kss");
    const QString others = folder.filePath("others.kss");
    ASSERT_TRUE(QFile::copy(Sample("pass.csv"), exportAsCapture));
    ASSERT_TRUE(QFile::copy(Sample("pass.kss"), captureAsExport));
    WriteFileBytes(empty, {});
    // The length is given because of the embedded zero byte, which would end a plain C string. The
    // 15 bytes form one KISS frame between two 0xC0 delimiters.
    WriteFileBytes(others, QByteArray("\xC0\x00someone else\xC0", 15));
    const struct {
        const char* name;
        QStringList inputs;
        int exitCode;
        QString error;
        QByteArray outPart;
    } cases[] = {
        {"export named .kss",
         {exportAsCapture},
         1,
         "skarvel-cli: " + exportAsCapture + " holds no KISS frame; it looks like a SatNOGS export\n",
         {}},
        {"capture named .csv after a capture",
         {Sample("pass.kss"), captureAsExport},
         1,
         "skarvel-cli: " + captureAsExport + " holds no \"time stamp|hex\" line; it looks like a KISS capture\n",
         {}},
        {"empty capture", {empty}, 0, {}, "beacon records: 0\n"},
        {"capture of no telemetry", {others}, 0, {}, "frames that were no telemetry: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.inputs);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The whole message is compared, including the program prefix and the final newline.
        EXPECT_EQ(QString::fromUtf8(run.err), c.error);
        // An empty outPart means nothing at all may reach standard output.
        EXPECT_TRUE(c.outPart.isEmpty() ? run.out.isEmpty() : run.out.contains(c.outPart)) << run.out.toStdString();
    }
}

TEST_F(CliTest, OutputsGoWhereTheUserPointsAndNodesAndLinksStayWhatTheyAre)
{
    const QByteArray csv = RunCli({"--locale", "C", "--csv", "-", Sample("pass.kss")}).out;
    ASSERT_FALSE(csv.isEmpty());
    const auto writeCsv = [&](const QString& output) {
        return RunCli({"--locale", "C", "--csv", output, Sample("pass.kss")});
    };

    // A device node of the test's own, standing in for /dev/null.
    const QString device = folder.filePath("null");
    // Making a character device usually needs root. When mknod fails, this part is skipped rather
    // than failed.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        EXPECT_EQ(writeCsv(device).exitCode, 0);
        // The node is written into and is not replaced by a regular file.
        EXPECT_FALSE(QFileInfo(device).isFile());
    }

    // A named pipe is written as a stream, read by whoever listens.
    const QString pipe = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    QByteArray heard;
    // Opening a FIFO for reading blocks until a writer opens it, so the listener runs on its own
    // thread while the tool writes. readAll ends when the tool closes its end.
    std::thread listener([&] {
        QFile reader(pipe);
        if (reader.open(QIODevice::ReadOnly))
            heard = reader.readAll();
    });
    EXPECT_EQ(writeCsv(pipe).exitCode, 0);
    listener.join();
    EXPECT_EQ(heard, csv);
    EXPECT_FALSE(QFileInfo(pipe).isFile());

    // A link is written through to its target, and stays a link; so does one whose target
    // is yet to be made, in another folder.
    QDir(folder.path()).mkdir("elsewhere");
    const struct {
        const char* link;
        const char* target;
    } links[] = {{"link.csv", "elsewhere/real.csv"}, {"dangling.csv", "elsewhere/new.csv"}};
    WriteFileBytes(folder.filePath("elsewhere/real.csv"), "old contents");
    for (const auto& l : links) {
        // The link points at the absolute target path. The second target does not exist yet, so
        // that link dangles until the tool writes through it.
        ASSERT_TRUE(QFile::link(folder.filePath(l.target), folder.filePath(l.link)));
        EXPECT_EQ(writeCsv(folder.filePath(l.link)).exitCode, 0) << l.link;
        EXPECT_TRUE(QFileInfo(folder.filePath(l.link)).isSymLink()) << l.link;
        EXPECT_EQ(FileBytes(folder.filePath(l.target)), csv) << l.link;
    }
    // Hidden is included so that any leftover hidden file beside the targets would show up in the
    // listing.
    EXPECT_EQ(QDir(folder.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"new.csv", "real.csv"}));
}

TEST_F(CliTest, WriteErrorsEndInStatusOneWithTheReason)
{
    // /dev/full fails every write with ENOSPC. It is used here as a named output and below as
    // standard output.
    const CliRun full = RunCli({"--json", "/dev/full", Sample("pass.kss")});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.err.contains("/dev/full could not be written: No space left on device")) << full.err.toStdString();

    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(SKARVEL_CLI_PATH), {"--csv", "-", Sample("pass.kss")});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(
        process.readAllStandardError().contains("standard output could not be written: No space left on device"));
}

TEST_F(CliTest, OneOutputNamedTwiceIsAUsageError)
{
    const QString out = folder.filePath("out.csv");
    // The third case names a file that --mag would make from its prefix. The last reaches out.csv
    // through "/./", so outputs are compared as resolved paths, not as text.
    const QStringList cases[] = {
        {"--csv", out, "--json", out},
        {"--csv", "-", "--json", "-"},
        {"--mag", folder.filePath("out"), "--csv", folder.filePath("out_mpu_mag.csv")},
        {"--csv", out, "--json", folder.path() + "/./" + "out.csv"},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = RunCli(arguments + QStringList{Sample("pass.kss")});
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("is named as an output twice")) << run.err.toStdString();
        EXPECT_EQ(run.out, QByteArray());
    }
    // Every case is refused before any output is created.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(CliTest, HelpDescribesEveryOptionAndTheExitStatus)
{
    const CliRun run = RunCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part :
         {"--csv", "--mag", "--tlm", "--record", "--json", "--tables-csv", "--frame", "--log", "--dedupe", "--locale",
          "--version", "INPUT", ".kss", ".csv", "Exit status", "standard output", "32767 records"})
        EXPECT_TRUE(run.out.contains(part)) << part;
}

// Both programs answer without a display: the window program opens no window for them.
TEST_F(CliTest, BothProgramsTellTheirVersionAndTheWindowProgramItsHelp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables Qt has no display to open a window on, yet both programs must still
    // answer.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    const auto run = [&](const char* program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(program), arguments);
        process.waitForFinished(60000);
        // A crash gives exit code -1, which then fails the comparison with 0.
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      process.readAllStandardOutput(), process.readAllStandardError()};
    };
    const struct {
        const char* program;
        const char* name;
    } programs[] = {{SKARVEL_CLI_PATH, "skarvel-cli"}, {SKARVEL_DECODER_PATH, "skarvel-decoder"}};
    for (const auto& p : programs) {
        const CliRun version = run(p.program, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << p.name;
        // PROJECT_VERSION is a string literal, joined to the text at compile time.
        EXPECT_EQ(version.out, QByteArray(p.name) + " (Skarvel Telemetry Decoder) " PROJECT_VERSION "\n");
        EXPECT_EQ(version.err, QByteArray()) << p.name;
    }

    // Files named with it are not read.
    const CliRun help = run(SKARVEL_DECODER_PATH, {Sample("pass.kss"), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, QByteArray());
    // The help names a conf.ini in the folder of the decoder's own executable.
    const QString confIni = QFileInfo(QStringLiteral(SKARVEL_DECODER_PATH)).absolutePath() + "/conf.ini";
    for (const QString& part : {QString("Usage: skarvel-decoder [FILE...]"), QString("as if dropped"), confIni,
                                QString("/Skarvel/Skarvel Telemetry Decoder.ini"), QString("--version")})
        EXPECT_TRUE(QString::fromUtf8(help.out).contains(part)) << part.toStdString();
}

}  // namespace
}  // namespace skarvel::test
