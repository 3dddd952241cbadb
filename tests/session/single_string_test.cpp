/*
 * Tests DecodeSingleString, which turns a Base64 text of one 92-byte OBC payload into the OBC
 * table's only record, and SingleStringLogLines, which lists what such a record shows. The
 * reference values come from the same payload read out of a KISS capture with ReadKissFile. So the
 * text path must decode channels as a received frame does, while leaving the reception time and
 * time stamp empty. An optional callback is asked, with the current OBC count, before existing
 * records are replaced. A no, or a text that is no record, leaves the tables and LastStamp as they
 * were.
 */
#include "session/single_string.h"

#include "export/json_lines.h"
#include "export/tables_csv.h"
#include "inputs/kiss_file_reader.h"
#include "support/capture_fixture.h"
#include "support/test_frames.h"

#include "capture_encoding.h"
#include "pass_model.h"

namespace skarvel::test {
namespace {

// In milliseconds this is 1661860800000, the reception time the tests give their prepared records.
constexpr std::uint32_t OnboardTime = 1661860800;  // 2022-08-30 12:00:00

// Every test decodes this one payload, so the expected values all come from the same place.
capturegen::ObcPayload Payload()
{
    return capturegen::ObcPayloadAt(40.0, OnboardTime, 4);
}

class SingleStringDecodeTest : public CaptureFixture {
protected:
    // OBC records 1..count with time stamps "stamp 1", "stamp 2", ... and the time given.
    void AppendObcRecords(int count, UtcMilliseconds time = UnknownTime)
    {
        // Numbering from 1 matches Record(table, 1); channel 30 holding i shows which record is
        // first after the table was kept or replaced.
        for (int i = 1; i <= count; ++i)
            state.tables.AppendRecord(TableKind::Obc, QStringLiteral("stamp %1").arg(i), time)->Values[30] = i;
    }
};

TEST_F(SingleStringDecodeTest, FillsRecordOneAsAReceivedFrameDoesWithoutAReceptionTime)
{
    // The same payload received in a frame, decoded the usual way.
    ProgramState received;
    // A separate state, so the reference decode does not touch the state under test.
    const QString capture = WriteFile(capturegen::KissDataFrame(capturegen::ObcFrame(Payload())), "one.kss");
    ReadKissFile(capture, received, sink);
    ASSERT_EQ(received.tables.ObcCount, 1);
    const TelemetryRecord& expected = received.tables.Record(TableKind::Obc, 1);

    state.tables.AppendRecord(TableKind::Beacon, QStringLiteral("beacon"))->Values[3] = 3300;
    // Fifty records beforehand, and one afterwards, shows the table is replaced, not appended to.
    AppendObcRecords(50, 1661860800000);
    const QString text = QString::fromLatin1(PayloadBytes(Payload()).toBase64());
    // 92 bytes are 30 groups of three plus 2 bytes, so 31 Base64 groups of four: 124 characters,
    // the last ending in one '='.
    ASSERT_EQ(text.size(), 124);

    // No callback is given here, and the fifty records are still replaced without being kept.
    const SingleStringResult result = DecodeSingleString(text, state);
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Message, QString());
    EXPECT_EQ(state.tables.ObcCount, 1);
    const TelemetryRecord& record = state.tables.Record(TableKind::Obc, 1);
    // Only the OBC channels are compared; the beacon record checked next must keep its own values.
    for (int k = FirstObcChannel; k < ChannelCount; ++k)
        EXPECT_EQ(record.Values[k], expected.Values[k]) << "channel " << k;
    EXPECT_EQ(state.tables.BeaconCount, 1);
    EXPECT_EQ(state.tables.Record(TableKind::Beacon, 1).Values[3], 3300);
    // A time stamp belongs to received frames only.
    EXPECT_EQ(state.LastStamp.text, QString());

    // It was never received: no time stamp and no reception time, in the exports as well.
    EXPECT_EQ(record.RxTimestamp(), QString());
    EXPECT_EQ(record.RxTime, UnknownTime);
    const std::string table = TableCsvText(state.tables, TableKind::Obc);
    // The first data row follows the header's CRLF and starts with an empty field and then the
    // onboard seconds, so no reception time is written.
    EXPECT_EQ(table.substr(table.find("\r\n") + 2, 12), ",1661860800,") << table;
    const std::string json = JsonLinesText(state.tables);
    EXPECT_NE(json.find(R"({"table":"obc","record":1,"rx_timestamp":"","rx_time":null,)"), std::string::npos) << json;
}

TEST_F(SingleStringDecodeTest, AsksBeforeReplacingTheObcRecordsAndANoKeepsThem)
{
    const QString text = QString::fromLatin1(PayloadBytes(Payload()).toBase64());
    const struct {
        const char* name;
        int records;
        QString text;
        bool answer;
        std::vector<int> asked;  // the counts the question was asked with
        int count;               // ObcCount afterwards
    } cases[] = {
        {"empty table: no question", 0, text, false, {}, 1},
        {"yes", 50, text, true, {50}, 1},
        {"no", 50, text, false, {50}, 50},
        {"no record in the text: no question", 50, text.left(120), true, {}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty state, so no case sees another's records.
        state = ProgramState();
        AppendObcRecords(c.records, 1661860800000);
        // A time stamp set beforehand must survive every case where the table is kept.
        state.LastStamp = {"earlier", 7};
        std::vector<int> asked;
        const SingleStringResult result = DecodeSingleString(c.text, state, [&](int records) {
            asked.push_back(records);
            return c.answer;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(result.Ok, c.count == 1);
        EXPECT_EQ(state.tables.ObcCount, c.count);
        // When the table was kept, record 1 must be the old one, with its value, time stamp and
        // reception time unchanged.
        if (c.count == c.records) {
            EXPECT_EQ(state.tables.Record(TableKind::Obc, 1).Values[30], 1);
            EXPECT_EQ(state.tables.Record(TableKind::Obc, 1).RxTimestamp(), "stamp 1");
            EXPECT_EQ(state.tables.Record(TableKind::Obc, 1).RxTime, 1661860800000);
            EXPECT_EQ(state.LastStamp.text, "earlier");
        }
    }
}

TEST_F(SingleStringDecodeTest, BytesAfterTheRecordAreIgnored)
{
    // 100 bytes in all; the 8 trailing 0xFF bytes must not change the decoded record.
    const QString text = QString::fromLatin1((PayloadBytes(Payload()) + QByteArray(8, '\xFF')).toBase64());
    ASSERT_TRUE(DecodeSingleString(text, state).Ok);
    // Channel 29 holds the onboard time.
    EXPECT_EQ(state.tables.Record(TableKind::Obc, 1).Values[29], OnboardTime);
}

TEST_F(SingleStringDecodeTest, TextThatIsNoRecordChangesNothing)
{
    const QString valid = QString::fromLatin1(PayloadBytes(Payload()).toBase64());
    // The space case is 1 + 122 + 1 = 124 characters, a multiple of 4, so its failure comes from
    // the space itself and not from the length.
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        {"empty", QString(), "The text does not hold a 92-byte record."},
        {"a few bytes", "AAAA", "The text does not hold a 92-byte record."},
        {"91 bytes", QString::fromLatin1(PayloadBytes(Payload()).left(91).toBase64()),
         "The text does not hold a 92-byte record."},
        {"length not a multiple of 4", valid.left(123),
         "Length of Base64 encoded input string is not a multiple of 4."},
        {"illegal character", valid.left(60) + u'*' + valid.mid(61), "Illegal character in Base64 encoded data."},
        {"a character beyond Latin-1", valid.left(60) + QChar(0x20AC) + valid.mid(61),
         "Illegal character in Base64 encoded data."},
        {"white space around the text", u' ' + valid.left(122) + u'=', "Illegal character in Base64 encoded data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = ProgramState();
        // Records without a reception time: nothing about them may change when decoding fails.
        AppendObcRecords(5);
        state.LastStamp = {"earlier", 7};
        const SingleStringResult result = DecodeSingleString(c.text, state);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(state.tables.ObcCount, 5);
        EXPECT_EQ(state.tables.Record(TableKind::Obc, 1).Values[30], 1);
        EXPECT_EQ(state.LastStamp.text, "earlier");
    }
}

TEST(SingleStringLogLines, OriginalThenOnboardTimeThenChannelsThirtyToSixtySeven)
{
    std::array<QString, ChannelCount> values;
    for (int k = 0; k < ChannelCount; ++k)
        values[k] = QStringLiteral("v%1").arg(k);
    values[29] = QStringLiteral("1661860800");
    values[46] = QStringLiteral("9.81");
    values[64] = QStringLiteral("GPS fix");
    const TlmReportTexts shown = CatalogueReportTexts(values);
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    // One "Orig" line, one time line, then channels 30 through 67, which makes 38 lines: 40 in
    // all, channel k at index k - 28.
    const QStringList lines = SingleStringLogLines(QStringLiteral("AAAA"), shown, english);
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines[0], "Orig: AAAA");
    // The date and time are written in the given locale's format, followed by the raw seconds in
    // brackets.
    EXPECT_EQ(lines[1], "Timestamp Loc.: 8/30/2022 12:00:00 PM (1661860800)");
    EXPECT_EQ(lines[2], "OBC Temp: v30 C");
    EXPECT_EQ(lines[46 - 28], QStringLiteral("Accel MPU X: 9.81 m/s\u00B2"));
    // A channel without a unit ends in the space.
    EXPECT_EQ(lines[64 - 28], "GPS Fix Qual: GPS fix ");
    // The last line is channel 67, built from the shown caption and unit.
    EXPECT_EQ(lines[39], shown.Captions[67] + ": v67 " + shown.Units[67]);

    const QLocale german(QLocale::German, QLocale::Germany);
    // An empty original still leaves the time at index 1, now in the German date format.
    EXPECT_EQ(SingleStringLogLines(QString(), shown, german)[1], "Timestamp Loc.: 30.08.2022 12:00:00 (1661860800)");
}

}  // namespace
}  // namespace skarvel::test
