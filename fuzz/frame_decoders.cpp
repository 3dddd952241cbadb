#include "core/beacon_decoder.h"
#include "core/frame_buffer.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>
#include <string_view>

namespace skarvel::fuzz {

namespace {

// The two layouts the readers produce: the KISS file reader keeps the command byte in front
// of the frame, the SatNOGS and TCP readers put a NUL behind it. FrameBytes index 1 is the
// frame's first byte either way, and only indices up to 255 exist.
enum class Layout { CommandByteInFront, NulBehind };

void Load(FrameBuffer& frame, QByteArrayView bytes, Layout layout)
{
    QByteArrayView ax25 = bytes;
    if (layout == Layout::CommandByteInFront) {
        frame.FrameText = bytes.toByteArray();
        ax25 = bytes.isEmpty() ? bytes : bytes.sliced(1);
        if (!bytes.isEmpty())
            frame.FrameBytes[0] = static_cast<std::uint8_t>(bytes[0]);
    } else {
        frame.FrameText = bytes.toByteArray() + '\0';
    }
    const auto stored = std::min<qsizetype>(ax25.size(), static_cast<qsizetype>(frame.FrameBytes.size()) - 1);
    std::copy_n(ax25.data(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()) + 1);
    frame.FrameHex.clear();
    for (const char byte : ax25)
        AppendHexByteText(frame.FrameHex, static_cast<std::uint8_t>(byte));
    frame.FrameTimestamp = QStringLiteral("2022-08-30 12:00:00.500 UTC");
}

// The frame-kind rule read plainly: the signature anywhere in the hex, and the length.
bool HoldsSignature(const FrameBuffer& frame, std::string_view signature)
{
    return std::string_view(frame.FrameHex.constData(), static_cast<size_t>(frame.FrameHex.size())).find(signature)
        != std::string_view::npos;
}

}  // namespace

void FrameDecodersHarness(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    const Layout layout = (input[0] & 1) ? Layout::NulBehind : Layout::CommandByteInFront;
    ProgramState state;
    TelemetrySink sink;
    Load(state.frame, input.sliced(1), layout);

    const bool beacon = IsBeaconFrame(state.frame);
    const bool obc = IsObcFrame(state.frame);
    Require(!(beacon && obc), "no frame passes both tests");
    const qsizetype length = state.frame.FrameText.size();
    Require(beacon == (length > 200 && HoldsSignature(state.frame, BeaconHeader)), "the beacon test follows its rule");
    Require(obc == (length == 142 && HoldsSignature(state.frame, ObcHeader)), "the OBC test follows its rule");
    if (beacon)
        DecodeBeaconFrame(state.frame, state.tables, sink);
    if (obc)
        DecodeObcFrame(state.frame, state.tables, sink);
    Require(state.tables.BeaconCount == (beacon ? 1 : 0), "a beacon frame gives one beacon record");
    Require(state.tables.ObcCount == (obc ? 1 : 0), "an OBC frame gives one OBC record");
}

}  // namespace skarvel::fuzz
