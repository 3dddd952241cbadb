/*
 * Checks how a beacon frame becomes a telemetry record. Each of the 29 beacon channels comes from
 * its field of a comma list, a few are converted, and decoding stops at the first channel it
 * cannot fill. Frames built by the test helpers go through DecodeAndStore into a RecordTables, and
 * a RecordingSink collects the address lines. Further tests cover a frame longer than the buffer,
 * a full table, and the number readers LeadingNumber and ThermistorCelsius.
 */
#include "core/beacon_decoder.h"

#include "support/recording_sink.h"
#include "support/test_frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skarvel {
namespace {

using test::BeaconFrame;
using test::DecodeAndStore;
using test::NumberedFields;
using test::RecordingSink;

// The comma-list field behind each beacon channel 0..28.
constexpr int FieldOfChannel[29] = {2,  3,  5,  7,  9,  11, 12, 14, 15, 16, 17, 18, 19, 21, 22,
                                    24, 25, 27, 28, 30, 31, 33, 34, 36, 37, 39, 40, 42, 43};

// Decodes one frame into fresh tables and sink as it is constructed. Last reads the record at
// position BeaconCount, which after a single frame is position 1.
struct Decoded {
    RecordTables tables;
    RecordingSink sink;

    explicit Decoded(const QByteArray& frame) { DecodeAndStore(frame, tables, sink); }
    explicit Decoded(const QByteArrayList& fields) : Decoded(BeaconFrame(fields)) {}
    TelemetryRecord Last() const { return tables.Record(TableKind::Beacon, tables.BeaconCount); }
};

// Channel values 1000 + field of a NumberedFields list, converted where the channel says so.
double NumberedValue(int channel)
{
    // Channel 3 is scaled by ten, and channels 5 and 6 pass through the thermistor formula. For
    // example, channel 28 reads field 43 and expects 1043 unchanged.
    const double raw = 1000 + FieldOfChannel[channel];
    if (channel == 3)
        return raw * 10;
    if (channel == 5 || channel == 6)
        return ThermistorCelsius(raw);
    return raw;
}

TEST(BeaconDecode, EveryChannelFromItsField)
{
    // Forty-six fields reach past every field the table names, so all 29 beacon channels fill.
    // Channels 29 to 67 of the record must stay 0.
    Decoded decoded(NumberedFields(46));
    ASSERT_EQ(decoded.tables.BeaconCount, 1);
    EXPECT_EQ(decoded.Last().RxTimestamp(), test::DefaultTimestamp);
    EXPECT_EQ(decoded.sink.addressLines, QStringList{"QX7KVN->CQ"});
    for (int channel = 0; channel < 29; ++channel)
        EXPECT_EQ(decoded.Last().Values[channel], NumberedValue(channel)) << channel;
    for (int channel = 29; channel < 68; ++channel)
        EXPECT_EQ(decoded.Last().Values[channel], 0) << channel;
}

// Twenty fields fill 13 channels, because channel 13 needs a field that is missing. Forty-three
// fields stop before channel 28, whose field is 43. A thermistor reading of 0 or 4095 in field 11
// leaves channel 5 unfilled, and 4095 in field 12 stops decoding at channel 6.
TEST(BeaconDecode, StopsAtTheFirstChannelItCannotFill)
{
    QByteArrayList coldCpu = NumberedFields(44);
    coldCpu[11] = "0";
    QByteArrayList railCpu = NumberedFields(44);
    railCpu[11] = "4095";
    QByteArrayList railPa = NumberedFields(44);
    railPa[12] = "4095";
    struct Case {
        const char* what;
        QByteArrayList fields;
        int filled;
    };
    const Case cases[] = {
        {"twenty fields", NumberedFields(20), 13}, {"forty-three fields", NumberedFields(43), 28},
        {"cpu thermistor at 0", coldCpu, 5},       {"cpu thermistor at 4095", railCpu, 5},
        {"pa thermistor at 4095", railPa, 6},
    };
    for (const Case& c : cases) {
        // An earlier frame in the same position must not show through the unfilled channels.
        Decoded decoded(NumberedFields(44));
        // Resetting the count makes the next frame land in the same position that the 44-field
        // frame has just filled.
        decoded.tables.SetCount(TableKind::Beacon, 0);
        DecodeAndStore(BeaconFrame(c.fields), decoded.tables, decoded.sink);
        ASSERT_EQ(decoded.tables.BeaconCount, 1) << c.what;
        for (int channel = 0; channel < 29; ++channel) {
            const double expected = channel < c.filled ? NumberedValue(channel) : 0.0;
            EXPECT_EQ(decoded.Last().Values[channel], expected) << c.what << " channel " << channel;
            // IsFilled must mark exactly the channels before the stop point and no others.
            EXPECT_EQ(decoded.Last().IsFilled(channel), channel < c.filled) << c.what << " channel " << channel;
        }
    }
}

// Sixty blanks on the last field push the frame past 255 bytes. The record is still counted with
// its timestamp and address line, but its values equal those of a default TelemetryRecord.
TEST(BeaconDecode, FrameBeyondTheBufferGivesNoValues)
{
    QByteArrayList fields = NumberedFields(44);
    fields.last().append(60, ' ');
    const QByteArray frameBytes = BeaconFrame(fields);
    ASSERT_GT(frameBytes.size(), 255);
    Decoded decoded(frameBytes);
    EXPECT_EQ(decoded.tables.BeaconCount, 1);
    EXPECT_EQ(decoded.Last().RxTimestamp(), test::DefaultTimestamp);
    EXPECT_EQ(decoded.sink.addressLines.size(), 1);
    EXPECT_EQ(decoded.Last().Values, TelemetryRecord().Values);
}

TEST(BeaconDecode, ByteBehindTheFrameIsNotText)
{
    // 44 numbered fields need no blanks to reach the beacon length: field 43 ends the frame.
    const QByteArray frame = BeaconFrame(NumberedFields(44));
    ASSERT_EQ(frame.back(), '3');
    const QByteArray withByteBehind = frame + '7';
    RecordTables tables;
    RecordingSink sink;
    // The view ends just before the '7'. Channel 28 reading 1043 rather than 10437 shows the
    // decoder stops at the view's end and does not read the byte behind it in memory.
    DecodeAndStore(QByteArrayView(withByteBehind).chopped(1), tables, sink);
    EXPECT_EQ(tables.Record(TableKind::Beacon, 1).Values[28], 1043);
}

TEST(BeaconDecode, FullTableStoresNothing)
{
    RecordTables tables;
    // With RecordLimit rows already in use, DecodeAndStore reports TableFull, the count stays as
    // it was, and the sink receives no address line.
    tables.SetCount(TableKind::Beacon, RecordLimit);
    RecordingSink sink;
    EXPECT_EQ(DecodeAndStore(BeaconFrame(NumberedFields(44)), tables, sink), StoreOutcome::TableFull);
    EXPECT_EQ(tables.BeaconCount, RecordLimit);
    EXPECT_TRUE(sink.addressLines.isEmpty());
}

// Blanks, tabs and newlines inside a number are skipped, while a carriage return or a comma ends
// it. D works as an exponent letter like E, and an exponent without digits is dropped. &H and &O
// read hex and octal up to the first digit that does not fit. Overflow gives infinity and
// underflow gives 0.
TEST(LeadingNumber, ReadsTheLongestLeadingNumber)
{
    struct Case {
        QByteArray text;
        double value;
    };
    const Case cases[] = {
        {" 12 345", 12345},
        {"1.5E2", 150},
        {"1.5e2", 150},
        {"25D-1", 2.5},
        {"2d+1", 20},
        {"12V", 12},
        {"12E", 12},
        {"12E+", 12},
        {"abc", 0},
        {"", 0},
        {"3.3.3", 3.3},
        {"-4.5x", -4.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"-", 0},
        {"- 1\t2\n3", -123},
        {"12\r3", 12},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&O19", 1},
        {"&HG", 0},
        {"&X1", 0},
        {"1,5", 1},
        {"1E400", INFINITY},
        {"1E-400", 0},
        // Sign and digits alone, read without the general parser up to 15 digits.
        {"007", 7},
        {"-117", -117},
        {"999999999999999", 999999999999999},
        {"1234567890123456", 1234567890123456},
        {"123456789012345678901", 123456789012345678901.0},
        {" -5", -5},
        {"+-5", 0},
        {"1-2", 1},
        {"12 ", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text.constData() << '"';
    // A negative zero keeps its sign bit.
    EXPECT_TRUE(std::signbit(LeadingNumber("-0")));
    EXPECT_FALSE(std::signbit(LeadingNumber("0")));
}

TEST(ThermistorCelsius, DividerReadings)
{
    // 2047.5 is half of 4095 and gives exactly 25 degrees. The final check shows that a higher
    // reading means a lower temperature.
    EXPECT_EQ(ThermistorCelsius(2047.5), 25.0);
    // Exports print 15 digits: with L / 3890 in place of the constant this would end in ...315.
    EXPECT_EQ(ThermistorCelsius(266), 99.09446916393136);
    struct Case {
        double reading;
        double celsius;
        double tolerance;
    };
    const Case cases[] = {{2048, 24.989, 0.0005}, {1000, 52.9, 0.05}, {3000, 3.45, 0.005}};
    for (const Case& c : cases)
        EXPECT_NEAR(ThermistorCelsius(c.reading), c.celsius, c.tolerance) << c.reading;
    EXPECT_GT(ThermistorCelsius(1000), ThermistorCelsius(3000));
}

}  // namespace
}  // namespace skarvel
