/*
 * Microbenchmarks of the work done per frame: decoding and storing one OBC or beacon frame, two
 * Base64 decoders on the same payload text, and writing doubles as text. Each one builds its input
 * once, outside the timing loop. The decode benchmarks look at the last stored record after the
 * loop and skip their figures if it came out zero.
 */
#include "core/base64.h"
#include "core/beacon_decoder.h"
#include "core/frame_decode.h"
#include "core/number_text.h"
#include "core/record_store.h"
#include "support/test_frames.h"

#include <benchmark/benchmark.h>

#include <QByteArrayList>

#include <cmath>

namespace skarvel {
namespace {

// A payload with every field away from zero, so no conversion takes a shortcut.
capturegen::ObcPayload SamplePayload()
{
    capturegen::ObcPayload payload{};
    // Byte i is (37 * i + 11) cut to eight bits: i = 0 gives 11, i = 7 gives 270 - 256 = 14.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(37 * i + 11);
    return payload;
}

// A beacon of 44 fields short enough to give values, thermistor readings mid-range.
QByteArray SampleBeaconText()
{
    QByteArrayList fields;
    // Fields 11 and 12 become 1811 and 1812. The others are 100 + 97 * i, so field 43 is 4271, and
    // then field 7 is replaced by the text "3.31".
    for (int i = 0; i < 44; ++i)
        fields << QByteArray::number(i == 11 || i == 12 ? 1800 + i : 100 + 97 * i);
    fields[7] = "3.31";
    return fields.join(',');
}

// A frame decoded and stored, as the readers take in each frame.
void BM_DecodeObcFrame(benchmark::State& state)
{
    const QByteArray ax25 = capturegen::ObcFrame(SamplePayload());
    const Frame frame = test::CaptureFrame(ax25);
    RecordTables tables;
    const RecordStreams streams;
    for (auto _ : state) {
        // Setting the count back to 0 makes StoreRecord write record 1 on every iteration, so the
        // table never fills and the same slot is read back below.
        tables.SetCount(TableKind::Obc, 0);
        StoreRecord(tables, frame, DecodeFrame(frame), streams);
        benchmark::DoNotOptimize(tables.Record(TableKind::Obc, 1).Values[FirstObcChannel]);
    }
    // This is checked once, on what the last iteration stored.
    if (tables.Record(TableKind::Obc, 1).Values[67] == 0)
        state.SkipWithError("the sample frame did not decode whole");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeObcFrame);

void BM_DecodeBeaconFrame(benchmark::State& state)
{
    const QByteArray ax25 = capturegen::BeaconFrameOfText(SampleBeaconText());
    const Frame frame = test::CaptureFrame(ax25);
    RecordTables tables;
    const RecordStreams streams;
    for (auto _ : state) {
        tables.SetCount(TableKind::Beacon, 0);
        StoreRecord(tables, frame, DecodeFrame(frame), streams);
        benchmark::DoNotOptimize(tables.Record(TableKind::Beacon, 1).Values[0]);
    }
    if (tables.Record(TableKind::Beacon, 1).Values[28] == 0)
        state.SkipWithError("the sample beacon did not decode whole");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeBeaconFrame);

void BM_Base64Decode(benchmark::State& state)
{
    const QByteArray text = test::PayloadBytes(SamplePayload()).toBase64();
    for (auto _ : state) {
        // Base64Decode returns its bytes in a result of its own on every call. Base64DecodeInto
        // below writes into one fixed array, so the two figures show the cost of that difference.
        Base64Result result = Base64Decode(text);
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Base64Decode);

void BM_Base64DecodeInto(benchmark::State& state)
{
    const QByteArray text = test::PayloadBytes(SamplePayload()).toBase64();
    std::array<std::uint8_t, 93> out{};
    for (auto _ : state) {
        // The size is set before each call, which writes the decoded length into it.
        qsizetype size = 0;
        benchmark::DoNotOptimize(Base64DecodeInto(text, out, size));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Base64DecodeInto);

// One CSV line's values of a beacon record: 27 counters, two temperatures, 39 zeros.
std::array<double, ChannelCount> SampleBeaconValues()
{
    std::array<double, ChannelCount> values{};
    // The first 29 values are 100 + 97 * i * i, so i = 3 gives 973; values 5 and 6 are then
    // replaced, and the rest stay 0.
    for (int i = 0; i < 29; ++i)
        values[i] = 100 + 97.0 * i * i;
    values[5] = ThermistorCelsius(1811);
    values[6] = ThermistorCelsius(1812);
    return values;
}

void BM_WriteGeneralNumberText_BeaconRecord(benchmark::State& state)
{
    const auto values = SampleBeaconValues();
    // The buffer has room for every value at its longest plus one separator each.
    // WriteGeneralNumberText returns the position after the text it wrote, and the next value goes
    // on from there.
    std::array<char, ChannelCount*(MaxGeneralNumberLength + 1)> line;
    for (auto _ : state) {
        char* out = line.data();
        for (double value : values) {
            // The comma here is the decimal separator; the semicolon after each value divides the
            // values.
            out = WriteGeneralNumberText(out, value, ',');
            *out++ = ';';
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_WriteGeneralNumberText_BeaconRecord);

// Magnetometer-like values with 15 significant digits, spread over five decades.
void BM_WriteGeneralNumberText_Fractions(benchmark::State& state)
{
    std::array<double, 256> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (static_cast<double>(i) + 0.1) * 1.37 * std::pow(10.0, static_cast<double>(i % 5) - 1);
    std::array<char, MaxGeneralNumberLength> text;
    // The index steps through all 256 values in turn, so each iteration formats a different number
    // from the last.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteGeneralNumberText(text.data(), values[i++ % values.size()], '.'));
        // This makes the text written count as used memory, so the write is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteGeneralNumberText_Fractions);

}  // namespace
}  // namespace skarvel
