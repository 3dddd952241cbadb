#include "session/session.h"

#include "export/tables_csv.h"

#include "capture_encoding.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "support/text_printer.h"
#include "support/wait_for.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using capturegen::KissDataFrame;
using test::FileBytes;
using test::PassBeaconFrame;
using test::PassObcFrame;
using test::Utc;
using test::WaitFor;

// Records that came in over the live link, with no file read: the window's exports of them.
class LiveExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(kissServer.listen(QHostAddress::LocalHost));
        Config config;
        config.RemoteHost = u"127.0.0.1"_qs;
        config.RemotePort = kissServer.serverPort();
        config.CapturePath = folder.path();
        session = std::make_unique<Session>(config);
        link = session->MakeLiveLink(sink, clock);
        link->Start();
        ASSERT_TRUE(WaitFor([&] { return kissServer.hasPendingConnections(); }));
        peer = kissServer.nextPendingConnection();
    }

    // Sends frames as the KISS server does and waits until the tables hold them.
    void Receive(const QByteArray& kiss, int beacons, int obcRecords)
    {
        peer->write(kiss);
        peer->flush();
        ASSERT_TRUE(WaitFor([&] {
            return session->State().tables.BeaconCount == beacons && session->State().tables.ObcCount == obcRecords;
        }));
    }

    // The status lines of the four exports.
    QStringList ExportAll()
    {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        return {session->WriteCsvFile(english).Status, session->WriteTlmFile(CatalogueReportTexts({}), english).Status,
                session->WriteMagFiles(english).Status, session->WriteTablesCsv().Status};
    }

    // What the four exports say when named after base.
    QStringList Written(const QString& base) const
    {
        const QString path = folder.filePath(base);
        return {path + u".csv has been written"_qs, path + u".tlm has been written"_qs,
                path + u"_mmc_mag.csv and "_qs + path + u"_mpu_mag.csv have been written"_qs,
                path + u"_beacon.csv and "_qs + path + u"_obc.csv have been written"_qs};
    }

    QTemporaryDir folder;
    QTcpServer kissServer;
    test::RecordingSink sink;
    // Two hours east of UTC: the local date is a day later than the UTC date.
    test::FixedClock clock{Utc(2026, 12, 1, 23, 59, 59, 500)};
    std::unique_ptr<Session> session;
    std::unique_ptr<LiveLink> link;
    QTcpSocket* peer = nullptr;
};

TEST_F(LiveExportsTest, AreNamedAfterTheDaysCaptureFileOfTheNewestRecord)
{
    QByteArray twelve;
    for (int i = 0; i < 6; ++i)
        twelve += KissDataFrame(PassBeaconFrame(2 * i)) + KissDataFrame(PassObcFrame(2 * i + 1));
    Receive(twelve, 6, 6);
    const QString capture = folder.filePath(u"2026-12-01_quorrel.kss"_qs);
    const QByteArray captured = FileBytes(capture);
    ASSERT_FALSE(captured.isEmpty());

    EXPECT_EQ(ExportAll(), Written(u"2026-12-01_quorrel"_qs));
    EXPECT_EQ(FileBytes(folder.filePath(u"2026-12-01_quorrel_obc.csv"_qs)).toStdString(),
              TableCsvText(session->State().tables, TableKind::Obc));
    EXPECT_EQ(FileBytes(capture), captured);
    // Written again, each replaces its own file; no export gave the session an input file.
    EXPECT_EQ(ExportAll(), Written(u"2026-12-01_quorrel"_qs));
    EXPECT_EQ(session->State().InputPath, QString());

    clock.Set(Utc(2026, 12, 2, 0, 0, 0, 250));
    Receive(KissDataFrame(PassObcFrame(13)), 6, 7);
    EXPECT_EQ(ExportAll(), Written(u"2026-12-02_quorrel"_qs));

    // Once a file is read, the exports are named after it again.
    const QString file = folder.filePath(u"pass.kss"_qs);
    {
        QFile pass(file);
        ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
        pass.write(KissDataFrame(PassBeaconFrame(20)));
    }
    session->ReadFile(file, InputKind::KissCapture, sink);
    EXPECT_EQ(ExportAll(), Written(u"pass"_qs));
}

}  // namespace
}  // namespace skarvel
