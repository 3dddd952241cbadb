/*
 * Tests the live mode of the built command-line tool end to end, with the test playing the TNC.
 * Each fixture test starts the tool as a child process aimed at a local QTcpServer, accepts its
 * connection and writes KISS frames to it. It waits until the JSON file, the capture folder, the
 * archive or standard error show the result, then ends the run with SIGTERM, SIGHUP or SIGKILL and
 * checks what was left behind. Capture files are read back through ReadKissFile into a
 * ProgramState to compare with the JSON lines. Forwarding tests put a SidsTestServer, which
 * answers with the listed HTTP statuses, behind --forward; one plain test checks HostAndPort.
 */
#include "archive/sql_probe.h"
#include "cli_process.h"

#include "cli/cli_live_options.h"
#include "core/channel_catalogue.h"
#include "core/program_state.h"
#include "inputs/kiss_file_reader.h"

#include "capture_encoding.h"
#include "support/recording_sink.h"
#include "support/sids_test_server.h"
#include "support/test_frames.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace skarvel::test {
namespace {

using capturegen::KissDataFrame;

// The record the satellite's frame gives, as a JSON line must carry it.
void ExpectRecordOf(const QJsonObject& line, const QByteArray& frame)
{
    // The table is chosen from the frame's header; OBC records carry channels FirstObcChannel to
    // ChannelCount - 1 and beacon records carry 0 to FirstObcChannel - 1, so the size check also
    // rules out any channel of the other table in the line.
    const bool obc = TelemetryTable(CaptureFrame(frame)) == TableKind::Obc;
    EXPECT_EQ(line.value("table").toString(), obc ? "obc" : "beacon");
    const QJsonObject values = line.value("values").toObject();
    const std::array<double, ChannelCount> expected = DecodedValues(frame);
    const int first = obc ? FirstObcChannel : 0;
    const int last = obc ? ChannelCount - 1 : FirstObcChannel - 1;
    EXPECT_EQ(values.size(), last - first + 1);
    // Exact double equality: the JSON number must carry the decoded value unchanged, not a rounded
    // form of it.
    for (int k = first; k <= last; ++k)
        EXPECT_EQ(values.value(ChannelCaption(k)).toDouble(), expected[static_cast<size_t>(k)]) << k;
}

// One temporary folder holds the JSON file, the capture files and any archive. errorOutput gathers
// standard error across several reads, because each readAllStandardError call takes away what it
// returns.
class LiveCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Listening with no port picks a free one; LiveArguments reads it back through
        // serverPort().
        ASSERT_TRUE(kissServer.listen(QHostAddress::LocalHost));
    }

    void TearDown() override
    {
        // A test that failed an assertion may leave the tool running; killing it here keeps it
        // from outliving the test and its temporary folder.
        if (cli.state() != QProcess::NotRunning) {
            cli.kill();
            cli.waitForFinished();
        }
    }

    QString JsonPath() const { return folder.filePath("records.jsonl"); }

    static QStringList ForwardArguments(const QString& url)
    {
        // All five station options together, because any one alone is refused as a usage error
        // (see BadUseOfTheLiveOptions).
        return {"--forward", url, "--norad", "99999", "--callsign", "DL0ABC", "--lat", "52.52", "--lon", "13.4"};
    }

    QStringList LiveArguments(const QStringList& more = {}) const
    {
        // The extra arguments are appended after the KISS address, the JSON path and the capture
        // folder.
        return QStringList{"--kiss-tcp",    QStringLiteral("127.0.0.1:%1").arg(kissServer.serverPort()),
                           "--json",        JsonPath(),
                           "--capture-dir", folder.path()}
        + more;
    }

    void StartCli(const QStringList& arguments)
    {
        cli.start(QStringLiteral(SKARVEL_CLI_PATH), arguments);
        ASSERT_TRUE(cli.waitForStarted());
    }

    // The server side of the tool's next connection.
    QTcpSocket* Accept(int timeoutMs = 10000)
    {
        // Gives nullptr when no connection comes within the timeout; every caller asserts on it
        // before use.
        if (!WaitFor([this] { return kissServer.hasPendingConnections(); }, timeoutMs))
            return nullptr;
        return kissServer.nextPendingConnection();
    }

    static void Send(QTcpSocket* peer, const QByteArray& bytes)
    {
        // flush() pushes the bytes out at once rather than when the event loop next gets to them.
        peer->write(bytes);
        peer->flush();
        // Apart in time, so the tool reads them apart.
        QTest::qWait(50);
    }

    // Ends the run as systemd stops a service; its exit status.
    int Terminate()
    {
        // On Unix terminate() sends SIGTERM. A timeout or an abnormal exit gives -1, so a test
        // expecting 0 proves that the tool both ended and returned 0 by itself.
        cli.terminate();
        if (!cli.waitForFinished(10000) || cli.exitStatus() != QProcess::NormalExit)
            return -1;
        return cli.exitCode();
    }

    int WaitForExit()
    {
        // Polls for the end of a run that stops by itself or by a signal the test sent directly,
        // and gives -1 on timeout or crash.
        if (!WaitFor([this] { return cli.state() == QProcess::NotRunning; }, 10000))
            return -1;
        return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    }

    QByteArray JsonBytes() const
    {
        QFile file(JsonPath());
        // A JSON file not yet created reads as empty, so line counts start at 0 before the first
        // record.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Counts newlines only, so a line still being written is not counted until it is complete.
    qsizetype JsonLineCount() const { return JsonBytes().count('\n'); }

    QList<QJsonObject> JsonRecords() const
    {
        QList<QJsonObject> records;
        QList<QByteArray> lines = JsonBytes().split('\n');
        // A file that ends in a newline splits into a last element that is empty; taking it off
        // checks that and leaves only whole lines.
        EXPECT_EQ(lines.takeLast(), QByteArray()) << "the last line is not complete";
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            // A line that does not parse yields an empty object and a failure that quotes the
            // line.
            records << QJsonDocument::fromJson(line, &error).object();
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        }
        return records;
    }

    // The bytes of every capture file of the run, in the order of their names.
    QByteArray CaptureBytes() const
    {
        QByteArray bytes;
        const QDir dir(folder.path());
        for (const QString& name : dir.entryList({"*_quorrel*.kss"}, QDir::Files, QDir::Name))
            bytes += FileBytes(dir.filePath(name));
        return bytes;
    }

    // Waits until standard error holds part (count times), collecting it in errorOutput.
    bool WaitForErr(const QByteArray& part, qsizetype count = 1)
    {
        return WaitFor([&] {
            // Appending keeps what earlier polls took, so a count can reach its target across
            // several reads.
            errorOutput += cli.readAllStandardError();
            return errorOutput.count(part) >= count;
        });
    }

    // Every capture file of the run, read back in the order of their names.
    ProgramState CapturedRecords() const
    {
        ProgramState state;
        RecordingSink sink;
        const QDir dir(folder.path());
        for (const QString& name : dir.entryList({"*_quorrel*.kss"}, QDir::Files, QDir::Name))
            ReadKissFile(dir.filePath(name), state, sink);
        return state;
    }

    QTemporaryDir folder;
    QTcpServer kissServer;
    QProcess cli;
    QByteArray errorOutput;
};

TEST_F(LiveCliTest, DecodesEveryFrameHoweverTheStreamCutsItAndEndsCleanOnSigterm)
{
    // Checks that frames are reassembled however TCP cuts them: a frame in two writes, two frames
    // in one write, and a cut inside an escape sequence. It also checks that SIGTERM ends the run
    // with exit code 0 and a summary line.
    StartCli(LiveArguments());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    const QByteArray frames[] = {EscapedObcFrame(1), PassObcFrame(2), PassBeaconFrame(3), EscapedObcFrame(4)};

    // A TNC that sends FEND only after a frame, and that frame in two pieces.
    const QByteArray first = KissDataFrame(frames[0]).sliced(1);
    // sliced(1) drops the frame's leading FEND, and the rest is split after 60 bytes.
    Send(peer, first.first(60));
    Send(peer, first.sliced(60));
    // Two frames in one write.
    Send(peer, KissDataFrame(frames[1]) + KissDataFrame(frames[2]));
    // A frame cut between FESC and TFEND of its escaped last byte.
    const QByteArray last = KissDataFrame(frames[3]);
    // The cut leaves FESC at the end of the first write; the last two bytes, TFEND and the closing
    // FEND, follow in a second write.
    Send(peer, last.first(last.size() - 2));
    Send(peer, last.last(2));
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == 4; }));

    EXPECT_EQ(Terminate(), 0);
    const QList<QJsonObject> records = JsonRecords();
    ASSERT_EQ(records.size(), 4);
    // Record numbers count within each table: OBC 1 and 2, then beacon 1, then OBC 3.
    const int numbers[] = {1, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectRecordOf(records[i], frames[i]);
        EXPECT_EQ(records[i].value("record").toInt(), numbers[i]);
        EXPECT_EQ(records[i].value("rx_timestamp").toString().size(), 23);
    }
    // The capture gives the same records back.
    const ProgramState captured = CapturedRecords();
    ASSERT_EQ(captured.tables.ObcCount, 3);
    ASSERT_EQ(captured.tables.BeaconCount, 1);
    EXPECT_EQ(captured.tables.Record(TableKind::Obc, 3).Values.All(), DecodedValues(frames[3]));
    EXPECT_EQ(captured.tables.Record(TableKind::Beacon, 1).Values.All(), DecodedValues(frames[2]));

    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // MultilineOption lets ^ and $ match at each line of standard error; each log line begins with
    // a UTC time stamp with milliseconds.
    const QRegularExpression connected(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z connected to 127\.0\.0\.1:%1$)")
            .arg(kissServer.serverPort()),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(connected.match(err).hasMatch()) << err.toStdString();
    EXPECT_TRUE(err.contains("Z stopping on SIGTERM\n")) << err.toStdString();
    // endsWith checks that the count summary is the very last thing written.
    EXPECT_TRUE(err.endsWith("Z 4 frames received: 1 beacon and 3 OBC records\n")) << err.toStdString();
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray());
}

TEST_F(LiveCliTest, SigtermMidStreamLeavesEveryDecodedRecordWrittenAndTheCaptureWhole)
{
    StartCli(LiveArguments());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    // A server that never pauses for long: ten frames every few milliseconds.
    int sent = 0;
    QTimer stream;
    QObject::connect(&stream, &QTimer::timeout, [&] {
        QByteArray burst;
        for (int i = 0; i < 10; ++i, ++sent)
            burst += KissDataFrame(sent % 2 ? PassBeaconFrame(sent) : PassObcFrame(sent));
        peer->write(burst);
    });
    stream.start(2);
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() >= 300; }, 20000));

    EXPECT_EQ(Terminate(), 0);
    // Stopped only after the tool is gone, so the stream stays busy right up to the signal.
    stream.stop();
    const QList<QJsonObject> records = JsonRecords();
    const ProgramState captured = CapturedRecords();
    EXPECT_EQ(captured.tables.BeaconCount + captured.tables.ObcCount, records.size());
    ASSERT_GE(records.size(), 300);
    // Checks the first two lines and the last: the parity of i picks the same kind of frame the
    // sender used for its i-th frame.
    for (int i : {0, 1, static_cast<int>(records.size()) - 1})
        ExpectRecordOf(records[i], i % 2 ? PassBeaconFrame(i) : PassObcFrame(i));
}

TEST_F(LiveCliTest, EveryLiveFrameIsInTheArchiveSoonAfterItCameAndStaysThereWhenTheStationIsKilled)
{
    const QString archive = folder.filePath("mission.sqlite");
    StartCli(LiveArguments({"--archive", archive, "--callsign", "QX1ABC"}));
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    for (int i = 0; i < 4; ++i)
        Send(peer, KissDataFrame(i % 2 ? PassBeaconFrame(i) : PassObcFrame(i)));
    ASSERT_TRUE(WaitFor([&] {
        return QueryNumber(archive, "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)") == 4;
    }));

    ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), SIGKILL), 0);
    cli.waitForFinished(10000);
    EXPECT_EQ(QueryNumber(archive, "SELECT count(*) FROM receptions WHERE source = 'live' AND station = 'QX1ABC'"), 4);
    EXPECT_EQ(QueryNumber(archive, "SELECT count(*) FROM beacon") + QueryNumber(archive, "SELECT count(*) FROM obc"),
              4);
    // With --archive alone and no inputs, the tool prints the archive's summary.
    const CliRun summary = RunCli({"--archive", archive});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_TRUE(summary.out.startsWith("beacon records: 2\nOBC records: 2\n")) << summary.out.toStdString();
}

TEST_F(LiveCliTest, SighupEndsTheRunAsSigtermDoes)
{
    StartCli(LiveArguments());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    Send(peer, KissDataFrame(PassObcFrame(1)));
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == 1; }));

    // SIGHUP is sent directly rather than through terminate(), and the run must end with the same
    // stop lines as on SIGTERM.
    ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), SIGHUP), 0);
    EXPECT_EQ(WaitForExit(), 0);
    errorOutput += cli.readAllStandardError();
    EXPECT_TRUE(errorOutput.contains("Z stopping on SIGHUP\n")) << errorOutput.toStdString();
    EXPECT_TRUE(errorOutput.endsWith("Z 1 frames received: 0 beacon and 1 OBC records\n")) << errorOutput.toStdString();
}

// A frame longer than the KISS bound, and then bytes that no FEND ever ends.
TEST_F(LiveCliTest, FramesBeyondTheKissBoundAreToldOnStandardError)
{
    StartCli(LiveArguments());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    // 5000 bytes between two FENDs exceed the 4096-byte bound, so that frame is dropped while the
    // valid frame behind it is still decoded. The 5000 B bytes never get a FEND, so the second
    // report must come while the stream is still open.
    Send(peer, Fend + QByteArray(5000, 'A') + Fend + KissDataFrame(PassObcFrame(1)));
    Send(peer, QByteArray(5000, 'B'));
    const QByteArray discarded = "Z KISS frame longer than 4096 bytes discarded\n";
    ASSERT_TRUE(WaitForErr(discarded, 2)) << errorOutput.toStdString();

    EXPECT_EQ(Terminate(), 0);
    errorOutput += cli.readAllStandardError();
    // Exactly two after exit: stopping the run does not report the unfinished buffer a third time.
    EXPECT_EQ(errorOutput.count(discarded), 2);
    EXPECT_EQ(JsonRecords().size(), 1);
    EXPECT_TRUE(errorOutput.endsWith("Z 1 frames received: 0 beacon and 1 OBC records\n")) << errorOutput.toStdString();
}

// /dev/full as the JSON output: its lines are dropped, told once, while capture and forwarding go on.
TEST_F(LiveCliTest, AJsonOutputThatCannotBeWrittenLeavesCaptureAndForwardingGoingOn)
{
    // The forwarding server accepts every post with 201, so forwarding is seen to work while the
    // JSON output fails.
    SidsTestServer sids({201});
    ASSERT_NE(sids.Listen(), 0);
    // Writes to /dev/full fail with ENOSPC, which gives the message counted below.
    StartCli(QStringList{"--kiss-tcp", QStringLiteral("127.0.0.1:%1").arg(kissServer.serverPort()), "--json",
                         "/dev/full", "--capture-dir", folder.path()}
             + ForwardArguments(sids.Url()));
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    const QByteArray frames[] = {PassObcFrame(1), PassBeaconFrame(2), PassObcFrame(3)};
    for (const QByteArray& frame : frames)
        Send(peer, KissDataFrame(frame));
    ASSERT_TRUE(WaitFor([&] { return sids.AcceptedPosts().size() == 3; }));

    EXPECT_EQ(Terminate(), 0);
    errorOutput += cli.readAllStandardError();
    EXPECT_EQ(
        errorOutput.count("Z /dev/full could not be written: No space left on device; its lines are dropped until it "
                          "can be written again\n"),
        1)
        << errorOutput.toStdString();
    const QRegularExpression stopLine(
        R"(Z 3 frames received: 1 beacon and 2 OBC records, 3 JSON lines dropped; \d frames wait in the forwarding spool\n$)");
    EXPECT_TRUE(stopLine.match(QString::fromUtf8(errorOutput)).hasMatch()) << errorOutput.toStdString();
    const ProgramState captured = CapturedRecords();
    EXPECT_EQ(captured.tables.ObcCount, 2);
    EXPECT_EQ(captured.tables.BeaconCount, 1);
}

// A TNC that sets the AX.25 command/response bit: no frame is the satellite's telemetry as it
// stands. One line says so at once; the stop line counts them and the frames still waiting.
TEST_F(LiveCliTest, FramesThatAreNoTelemetryAreToldAtOnceNotFrameByFrame)
{
    // 503 answers keep every frame in the forwarding spool, so the stop line can report all 30 as
    // waiting.
    SidsTestServer sids({503});
    ASSERT_NE(sids.Listen(), 0);
    StartCli(LiveArguments(ForwardArguments(sids.Url())));
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    QByteArray stream;
    for (int i = 0; i < 30; ++i) {
        QByteArray frame = PassObcFrame(i);
        // The top bit of byte 13 is set in each of the 30 frames; their length stays 141, as the
        // message checked below quotes.
        frame[13] = static_cast<char>(frame[13] | 0x80);
        stream += KissDataFrame(frame);
    }
    Send(peer, stream);
    ASSERT_TRUE(WaitForErr("Z a frame that is no telemetry of the satellite: ")) << errorOutput.toStdString();
    // Each frame is captured behind its time-stamp frame: four FENDs.
    ASSERT_TRUE(WaitFor([&] { return CaptureBytes().count(Fend) == 4 * 30; }));

    EXPECT_EQ(Terminate(), 0);
    errorOutput += cli.readAllStandardError();
    // One report for 30 rejected frames; each one still counts in the stop line and goes into the
    // capture and the spool, but none yields a JSON line.
    EXPECT_EQ(errorOutput.count("no telemetry of the satellite: "), 1) << errorOutput.toStdString();
    EXPECT_TRUE(errorOutput.contains(", 141 bytes, header 86A240404040E0A2B06E96AC9CFF03F0 ("))
        << errorOutput.toStdString();
    EXPECT_TRUE(
        errorOutput.endsWith("Z 30 frames received: 0 beacon and 0 OBC records, 30 frames that were no telemetry "
                             "of the satellite; 30 frames wait in the forwarding spool\n"))
        << errorOutput.toStdString();
    EXPECT_EQ(JsonLineCount(), 0);
}

TEST_F(LiveCliTest, ReconnectsAfterTheServerDropsAndComesBack)
{
    // Tries a tenth of a second apart rather than the station's 5 s.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The retry interval is given in milliseconds: 100 shows up in the log as "every 0.1 s".
    environment.insert(QString::fromLatin1(RetryIntervalVariable), QStringLiteral("100"));
    cli.setProcessEnvironment(environment);
    StartCli(LiveArguments({"--reconnect"}));
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    Send(peer, KissDataFrame(PassObcFrame(1)));
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == 1; }));

    // The server goes away until the tool has found a connection refused.
    const quint16 port = kissServer.serverPort();
    // The server closes before the peer drops, so the tool's next attempt is refused. Waiting for
    // "Connection refused" proves it has tried at least once before the port listens again.
    kissServer.close();
    peer->disconnectFromHost();
    QByteArray err;
    ASSERT_TRUE(WaitFor([&] {
        err += cli.readAllStandardError();
        return err.contains("Connection refused");
    }));
    // The same port is needed, because the tool reconnects to the address it was started with.
    ASSERT_TRUE(kissServer.listen(QHostAddress::LocalHost, port));
    QTcpSocket* again = Accept();
    ASSERT_NE(again, nullptr);
    Send(again, KissDataFrame(PassBeaconFrame(2)));
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == 2; }));

    EXPECT_EQ(Terminate(), 0);
    const QList<QJsonObject> records = JsonRecords();
    ASSERT_EQ(records.size(), 2);
    ExpectRecordOf(records[1], PassBeaconFrame(2));
    err += cli.readAllStandardError();
    // Two connections: the first one and the one after the reconnect.
    EXPECT_EQ(err.count("Z connected to 127.0.0.1:"), 2) << err.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("Z 127.0.0.1:%1: The remote host closed the connection; trying again every 0.1 s\n")
                         .arg(port)
                         .toUtf8()))
        << err.toStdString();
}

TEST_F(LiveCliTest, WithoutReconnectARefusedOrDroppedConnectionEndsTheRunWithOne)
{
    // The server takes one frame's worth and goes.
    StartCli(LiveArguments());
    // Without --reconnect, the peer closing ends the run with exit code 1, and the record decoded
    // before that is still written.
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    Send(peer, KissDataFrame(PassObcFrame(1)));
    peer->disconnectFromHost();
    EXPECT_EQ(WaitForExit(), 1);
    EXPECT_EQ(JsonRecords().size(), 1);
    const QByteArray dropped = cli.readAllStandardError();
    EXPECT_TRUE(dropped.contains(": The remote host closed the connection\n")) << dropped.toStdString();

    // Nobody listens.
    const QStringList arguments = LiveArguments();
    kissServer.close();
    StartCli(arguments);
    EXPECT_EQ(WaitForExit(), 1);
    const QByteArray refused = cli.readAllStandardError();
    EXPECT_TRUE(refused.contains(": Connection refused\n")) << refused.toStdString();
}

// With --limits a station logs each change of a channel's state, the JSON lines tell the states,
// and --on-limit runs the user's command with the change in its environment; a command that fails
// is logged and reception goes on.
TEST_F(LiveCliTest, AStationTellsEachChangeOfALimitStateAndRunsTheCommandForIt)
{
    // Limit: red above 3315.
    const QString limits = folder.filePath("limits.ini");
    {
        QFile file(limits);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MCU Voltage]\nred_high = 3315\n");
    }
    const QString changes = folder.filePath("changes.txt");
    // Each change appends one CSV line built from the environment variables the tool sets for
    // --on-limit.
    const QString record = QStringLiteral(R"(sh -c 'printf "%s,%s,%s,%s,%s\n" "$LIMIT_CHANNEL" "$LIMIT_STATE" )"
                                          R"("$LIMIT_PREVIOUS" "$LIMIT_VALUE" "$LIMIT_TIME" >> "%1"')")
                               .arg(changes);
    // The pass's MCU voltage climbs above 3315 and comes back below it.
    constexpr int Frames = 13;
    std::vector<bool> red;
    int changesExpected = 0;
    for (int i = 0; i < Frames; ++i) {
        // A frame is red when its decoded value at index 3 exceeds 3315. A change is counted when
        // a frame's state differs from the one before it, and the state before the first frame
        // counts as not red; for example the states no, no, red, red, no give 2 changes.
        red.push_back(DecodedValues(PassBeaconFrame(i))[3] > 3315);
        changesExpected += red.back() != (i > 0 && red[static_cast<size_t>(i) - 1]) ? 1 : 0;
    }
    ASSERT_GE(changesExpected, 2);
    // Two runs: one records each change to a file; the other runs false, which exits 1 each time,
    // so every change should log a failure while reception goes on.
    for (const QString& command : {record, QStringLiteral("false")}) {
        SCOPED_TRACE(command.toStdString());
        // Removed so the line counts of the second run start from zero.
        QFile::remove(JsonPath());
        StartCli(LiveArguments({"--limits", limits, "--on-limit", command}));
        QTcpSocket* peer = Accept();
        ASSERT_NE(peer, nullptr);
        for (int i = 0; i < Frames; ++i)
            Send(peer, KissDataFrame(PassBeaconFrame(i)));
        ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == Frames; }));
        const QList<QJsonObject> lines = JsonRecords();
        for (int i = 0; i < Frames; ++i) {
            // A frame within limits must carry no state string for the channel: either no key at
            // all or an empty one.
            EXPECT_EQ(lines[i].value("limits").toObject().value("MCU Voltage").toString(),
                      red[static_cast<size_t>(i)] ? "red_high" : "")
                << i;
        }
        if (command == record) {
            ASSERT_TRUE(WaitFor([&] { return FileBytes(changes).count('\n') == changesExpected; }));
            const QList<QByteArray> told = FileBytes(changes).split('\n');
            // The first change goes from none to red_high at 3320; its time begins with "20" and
            // ends with Z.
            EXPECT_TRUE(told[0].startsWith("MCU Voltage,red_high,none,3320,20")) << told[0].toStdString();
            EXPECT_TRUE(told[0].endsWith("Z"));
            EXPECT_TRUE(told[1].startsWith("MCU Voltage,none,red_high,")) << told[1].toStdString();
        } else {
            ASSERT_TRUE(WaitFor([&] {
                return errorOutput.append(cli.readAllStandardError()).count("exited with 1") == changesExpected;
            }));
        }
        EXPECT_EQ(Terminate(), 0);
        errorOutput += cli.readAllStandardError();
        EXPECT_TRUE(errorOutput.contains("Z limit: MCU Voltage is red_high at 3320 (was none)\n"))
            << errorOutput.toStdString();
        // Cleared so the second run's counts do not include the first run's text.
        errorOutput.clear();
    }
}

// Exit code 2 marks a usage error found in the arguments; 1 marks a failure found at run time,
// such as a capture folder that is a file or a JSON path below a file. The empty file plain also
// serves as a limits file. Every refusal must leave standard output empty.
TEST_F(LiveCliTest, BadUseOfTheLiveOptions)
{
    const QString url = "https://db.satnogs.org/api/telemetry/";
    const QStringList station = {"--norad", "99999", "--callsign", "DL0ABC", "--lat", "52.52", "--lon", "13.4"};
    const QString plain = folder.filePath("plain");
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString errorPart;
    } cases[] = {
        {"inputs too", {"--kiss-tcp", "localhost:8001", Sample("pass.kss")}, 2, "--kiss-tcp reads no input files"},
        {"no port", {"--kiss-tcp", "localhost"}, 2, "--kiss-tcp needs HOST:PORT"},
        {"port 0", {"--kiss-tcp", "localhost:0"}, 2, "--kiss-tcp needs HOST:PORT"},
        {"IPv6 without brackets", {"--kiss-tcp", "::1:8001"}, 2, "--kiss-tcp needs HOST:PORT"},
        {"a file export",
         {"--kiss-tcp", "localhost:8001", "--csv", "-"},
         2,
         "--kiss-tcp writes --json and --archive only"},
        {"a callsign alone without an archive",
         {"--kiss-tcp", "localhost:8001", "--callsign", "QX1ABC"},
         2,
         "--forward, --norad, --callsign, --lat and --lon go together"},
        {"live option alone", {"--reconnect", Sample("pass.kss")}, 2, "go with --kiss-tcp"},
        {"a command on limits without limits", {"--kiss-tcp", "localhost:8001", "--on-limit", "true"}, 2,
         "--on-limit go with --limits"},
        {"a command on limits of files", {"--limits", plain, "--on-limit", "true", Sample("pass.kss")}, 2,
         "--on-limit acts on the changes of a live run"},
        {"a command with a quote left open",
         {"--kiss-tcp", "localhost:8001", "--limits", plain, "--on-limit", "sh -c 'echo"}, 2,
         "--on-limit needs a command, its quotes closed"},
        {"station incomplete",
         {"--kiss-tcp", "localhost:8001", "--capture-dir", folder.path(), "--forward", url, "--norad", "99999"},
         2,
         "--forward, --norad, --callsign, --lat and --lon go together"},
        {"forwarding without a capture folder", QStringList{"--kiss-tcp", "localhost:8001", "--forward", url} + station,
         2, "--forward needs --capture-dir"},
        {"forwarding over ftp",
         QStringList{"--kiss-tcp", "localhost:8001", "--capture-dir", folder.path(), "--forward", "ftp://x/"} + station,
         2, "--forward: the forwarding URL must be an http or https URL with a host"},
        {"capture folder that is a file",
         {"--kiss-tcp", "localhost:8001", "--capture-dir", plain},
         1,
         "--capture-dir " + plain + ": no such folder"},
        {"JSON output in a folder that is a file",
         {"--kiss-tcp", "localhost:8001", "--json", plain + "/records.jsonl"},
         1,
         plain + "/records.jsonl could not be opened: Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.errorPart)) << run.err.toStdString();
        EXPECT_EQ(run.out, QByteArray());
    }
    // The help text must name each live option and SIGTERM.
    const CliRun help = RunCli({"--help"});
    for (const char* part : {"--kiss-tcp", "--capture-dir", "--reconnect", "--forward", "--norad", "--callsign",
                             "--lat", "--lon", "SIGTERM"})
        EXPECT_TRUE(help.out.contains(part)) << part;
}

TEST(HostAndPort, TakesNamesAddressesAndBracketedIpv6)
{
    // Brackets are removed from an IPv6 host. A port of 0 or above 65535, an empty host, a blank
    // in the host, empty brackets and an unbracketed IPv6 address are all refused.
    EXPECT_EQ(HostAndPort("localhost:8001"), (std::pair{QString("localhost"), 8001}));
    EXPECT_EQ(HostAndPort("192.168.1.20:8100"), (std::pair{QString("192.168.1.20"), 8100}));
    EXPECT_EQ(HostAndPort("[::1]:8001"), (std::pair{QString("::1"), 8001}));
    for (const char* bad : {"localhost", ":8001", "localhost:", "localhost:65536", "localhost:-1", "local host:8001",
                            "[]:8001", "::1:8001"})
        EXPECT_FALSE(HostAndPort(bad)) << bad;
}

TEST_F(LiveCliTest, ForwardsEveryFrameOnceAcrossARestart)
{
    SidsTestServer sids({503});
    ASSERT_NE(sids.Listen(), 0);
    const QStringList arguments = LiveArguments(ForwardArguments(sids.Url()));
    const QByteArray frames[] = {PassObcFrame(1), PassBeaconFrame(2), PassObcFrame(3), PassObcFrame(4)};

    // The server refuses while the first run receives three frames; the run is stopped.
    StartCli(arguments);
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    Send(peer, KissDataFrame(frames[0]) + KissDataFrame(frames[1]) + KissDataFrame(frames[2]));
    // A post must have been attempted, and refused, before the first run is stopped.
    ASSERT_TRUE(WaitFor([&] { return JsonLineCount() == 3 && !sids.posts.empty(); }));
    EXPECT_EQ(Terminate(), 0);
    const QString firstErr = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(firstErr.contains("Z Forwarding: 127.0.0.1 answered HTTP 503; 0 sent, ")) << firstErr.toStdString();
    EXPECT_TRUE(sids.AcceptedPosts().empty());

    // The next run sends what waited, then what it receives itself.
    sids.Answer({201});
    StartCli(arguments);
    QTcpSocket* next = Accept();
    ASSERT_NE(next, nullptr);
    Send(next, KissDataFrame(frames[3]));
    ASSERT_TRUE(WaitFor([&] { return sids.AcceptedPosts().size() == 4; }));
    EXPECT_EQ(Terminate(), 0);
    const QString nextErr = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(nextErr.contains(QStringLiteral("Z Forwarding: live frames of the satellite go to %1 as DL0ABC "
                                                "(NORAD 99999); 0 sent, 3 waiting\n")
                                     .arg(sids.Url())))
        << nextErr.toStdString();

    const std::vector<SidsTestServer::Post> accepted = sids.AcceptedPosts();
    const QList<QJsonObject> records = JsonRecords();
    ASSERT_EQ(records.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The posts arrive in frame order and carry the frame as uppercase hex with no separators.
        EXPECT_EQ(accepted[i].Field("frame"), QString::fromLatin1(frames[i].toHex().toUpper()));
        // Sent with the time it was received at, as the record has it.
        QString received = records[i].value("rx_timestamp").toString();
        // The post's time stamp is the record's rx_timestamp with T for the blank and Z appended.
        EXPECT_EQ(accepted[i].Field("timestamp"), received.replace(' ', 'T') + 'Z');
        EXPECT_EQ(accepted[i].Field("source"), "DL0ABC");
    }
    // Two hundred milliseconds later there must still be four accepted posts, so no frame was sent
    // twice.
    QTest::qWait(200);
    EXPECT_EQ(sids.AcceptedPosts().size(), 4u);
}

}  // namespace
}  // namespace skarvel::test
