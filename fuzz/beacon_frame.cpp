#include "core/beacon_decoder.h"
#include "core/frame_buffer.h"
#include "core/hex_text.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace skarvel::fuzz {

namespace {

// A beacon is at least 200 bytes long; the harness pads a short comma list with blanks,
// which the decoder's number reading skips.
constexpr qsizetype MinimumBeaconSize = 200;

// The frame as the KISS file reader loads it: the command byte, then the frame.
void Load(FrameBuffer& frame, const QByteArray& ax25)
{
    frame.FrameText = QByteArray(1, '\0') + ax25;
    const auto stored = std::min<qsizetype>(frame.FrameText.size(), static_cast<qsizetype>(frame.FrameBytes.size()));
    std::copy_n(frame.FrameText.constData(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()));
    frame.FrameHex.clear();
    for (const char byte : ax25)
        AppendHexByteText(frame.FrameHex, static_cast<std::uint8_t>(byte));
    frame.FrameTimestamp = QStringLiteral("2022-08-30 12:00:00.500 UTC");
}

// No number form takes an "x", so it only ends the text: the value must stay the same, while
// the decoder's shortcut for plain whole numbers no longer applies.
void RequireShortcutAgrees(QByteArrayView field)
{
    const double value = LeadingNumber(field);
    const double general = LeadingNumber(field.toByteArray() + 'x');
    Require(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(general),
            "a plain whole number reads the same with and without the shortcut");
}

}  // namespace

// The input is the information field: its first byte, then the comma list of values.
void BeaconFrameHarness(QByteArrayView input)
{
    QByteArray ax25 = HeaderBytes(BeaconHeader) + input.toByteArray();
    ax25.append(std::max<qsizetype>(0, MinimumBeaconSize - ax25.size()), ' ');

    ProgramState state;
    TelemetrySink sink;
    Load(state.frame, ax25);
    Require(IsBeaconFrame(state.frame), "a header and 184 more bytes make a beacon frame");
    DecodeBeaconFrame(state.frame, state.tables, sink);
    Require(state.tables.BeaconCount == 1, "the frame gives one record");

    for (const QByteArray& field : input.toByteArray().split(','))
        RequireShortcutAgrees(field);
}

}  // namespace skarvel::fuzz
