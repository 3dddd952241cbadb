// skarvel-cli --frame: one frame pasted from a terminal, or one per line of standard input.
#include "cli_process.h"
#include "support/test_frames.h"

#include "telemetry_frames.h"

#include <QFile>

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

CliRun RunCliWithInput(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(SKARVEL_CLI_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QString Hex(const QByteArray& frame)
{
    return QString::fromLatin1(frame.toHex().toUpper());
}

// The 124 base64 characters of an OBC frame's information field, as the single-string window takes them.
QString Base64Of(const QByteArray& obcFrame)
{
    return QString::fromLatin1(obcFrame.mid(16, 124));
}

TEST(CliFrame, PrintsTheChannelsOfAHexOrBase64FrameInTheLocale)
{
    const struct {
        const char* name;
        QStringList arguments;
        const char* golden;
    } cases[] = {
        {"beacon hex", {"--locale", "en_US", "--frame", Hex(PassBeaconFrame(3))}, "frame_beacon_en.txt"},
        {"OBC base64", {"--locale", "de_DE", "--frame", Base64Of(PassObcFrame(3))}, "frame_obc_de.txt"},
        {"OBC hex", {"--locale", "de_DE", "--frame", Hex(PassObcFrame(3))}, "frame_obc_de.txt"},
        {"OBC hex in lower case, blanks around it",
         {"--locale", "de_DE", "--frame", "  " + Hex(PassObcFrame(3)).toLower() + "\r\n"},
         "frame_obc_de.txt"},
        {"OBC hex with a blank between bytes",
         {"--locale", "de_DE", "--frame", QString::fromLatin1(PassObcFrame(3).toHex(' '))},
         "frame_obc_de.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, FileBytes(Golden(c.golden)));
        EXPECT_EQ(run.err, QByteArray());
    }
}

TEST(CliFrame, RefusesTextsThatAreNoFrameOfTheSatelliteAndSaysWhy)
{
    QByteArray brokenBase64 = PassObcFrame(0);
    brokenBase64[20] = '!';
    // Hex with a letter O typed for a zero, and with two more wrong digits.
    QString oForZero = Hex(PassObcFrame(0));
    oForZero[5] = u'O';
    QString threeWrong = oForZero;
    threeWrong[40] = u'g';
    threeWrong[41] = u'-';
    const QByteArray shortBeacon = capturegen::BeaconHeaderBytes() + "1,2,3,4,5,6,7,8,9";
    const struct {
        QString text;
        const char* message;
    } cases[] = {
        {"", "The text is empty."},
        {"86A", "An odd number of hex digits: 3."},
        {"86 A2 4", "An odd number of hex digits: 5."},
        {oForZero, "\"O\" at character 6 is no hex digit."},
        {"  " + threeWrong, "\"O\" at character 8 is no hex digit, nor are 2 more characters."},
        {"C0FFEE",
         "Not a frame of the satellite: its 3 bytes hold neither the beacon's nor the OBC telemetry's "
         "header."},
        {Hex(PassObcFrame(0).chopped(1)), "An OBC telemetry frame has 141 bytes; this one has 140."},
        {Hex(shortBeacon), "A beacon frame has more than 199 bytes; this one has 33."},
        {Hex(brokenBase64), "Illegal character in Base64 encoded data."},
        {Base64Of(PassObcFrame(0)).chopped(1), "Length of Base64 encoded input string is not a multiple of 4."},
        {"QUJD!A==", "Illegal character in Base64 encoded data."},
        {"QUJD", "The text does not hold a 92-byte record."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli({"--frame", c.text});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(run.err, "skarvel-cli: " + QByteArray(c.message) + "\n");
    }
}

TEST(CliFrame, ReadsOneFramePerLineOfStandardInputAndGoesOnAfterARefusal)
{
    const QByteArray input =
        Hex(PassBeaconFrame(3)).toLatin1() + "\n\nnot a frame\r\n" + Base64Of(PassObcFrame(3)).toLatin1() + "\r\n";
    const CliRun run = RunCliWithInput({"--locale", "en_US", "--frame", "-"}, input);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skarvel-cli: line 3: Length of Base64 encoded input string is not a multiple of 4.\n");
    const CliRun obc = RunCli({"--locale", "en_US", "--frame", Base64Of(PassObcFrame(3))});
    EXPECT_EQ(run.out, FileBytes(Golden("frame_beacon_en.txt")) + "\n" + obc.out);

    const CliRun clean = RunCliWithInput({"--frame", "-"}, Hex(PassBeaconFrame(3)).toLatin1());
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out.count('\n'), 29);
}

// A line of megabytes is passed over as it streams; the frames around it are decoded.
TEST(CliFrame, SkipsALineLongerThanAnyFrameAndNamesIt)
{
    const QByteArray input = Hex(PassBeaconFrame(3)).toLatin1() + "\n" + QByteArray(4 * 1024 * 1024, 'A') + "\n"
        + Base64Of(PassObcFrame(3)).toLatin1() + "\n";
    const CliRun run = RunCliWithInput({"--locale", "en_US", "--frame", "-"}, input);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "skarvel-cli: line 2: longer than 12288 characters, which no frame's text is; skipped.\n");
    const CliRun obc = RunCli({"--locale", "en_US", "--frame", Base64Of(PassObcFrame(3))});
    EXPECT_EQ(run.out, FileBytes(Golden("frame_beacon_en.txt")) + "\n" + obc.out);
}

TEST(CliFrame, TakesNoInputFilesOrOutputs)
{
    for (const QStringList& arguments :
         {QStringList{"--frame", "QUJD", Sample("pass.kss")}, QStringList{"--frame", "QUJD", "--json", "-"},
          QStringList{"--frame", "QUJD", "--dedupe"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("--frame decodes its text alone")) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace skarvel::test
