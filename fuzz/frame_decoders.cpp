/*
 * Checks the frame decoder against its kind rules written out plainly: the frame is the input less
 * one or two leading bytes, and it must decode as a beacon exactly when it is at least 200 bytes
 * with the beacon signature in its hex, and as OBC exactly when it is 141 bytes with the OBC
 * signature. Decoding twice must agree, and storing must fill only the matching table.
 */
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/hex_text.h"
#include "core/record_store.h"
#include "core/record_tables.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <cstring>
#include <string_view>

namespace skarvel::fuzz {

namespace {

// The frame-kind rule read plainly: the signature anywhere in the frame's hex, and the length.
bool HoldsSignature(QByteArrayView ax25, std::string_view signature)
{
    QByteArray hex;
    for (const char byte : ax25)
        AppendHexByteText(hex, static_cast<std::uint8_t>(byte));
    return std::string_view(hex.constData(), static_cast<size_t>(hex.size())).find(signature) != std::string_view::npos;
}

}  // namespace

// The first input byte chooses whether the rest is the frame, or a command byte and the frame.
void FrameDecodersHarness(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    QByteArrayView ax25 = input.sliced(1);
    // With bit 0 of the first byte clear, the second byte is dropped too; for example, first byte
    // 0x02 on a 202-byte input leaves a 200-byte frame.
    if (!(input[0] & 1) && !ax25.isEmpty())
        ax25 = ax25.sliced(1);
    const Frame frame{ax25, UnknownTime, u"2022-08-30 12:00:00.500 UTC", {}, std::nullopt};

    const DecodedRecord record = DecodeFrame(frame);
    const bool beacon = record.table == TableKind::Beacon;
    const bool obc = record.table == TableKind::Obc;
    const qsizetype length = ax25.size();
    Require(beacon == (length >= 200 && HoldsSignature(ax25, BeaconHeader)), "the beacon test follows its rule");
    Require(obc == (length == 141 && HoldsSignature(ax25, ObcHeader)), "the OBC test follows its rule");
    const DecodedRecord again = DecodeFrame(frame);
    // The values are compared byte for byte, so NaN values, which never equal themselves, still
    // count as agreeing.
    Require(again.table == record.table && again.filled == record.filled
                && std::memcmp(again.values.data(), record.values.data(), sizeof record.values) == 0,
            "the same frame decodes to the same record");

    RecordTables tables;
    const RecordStreams streams;
    StoreRecord(tables, frame, record, streams);
    Require(tables.BeaconCount == (beacon ? 1 : 0), "a beacon frame gives one beacon record");
    Require(tables.ObcCount == (obc ? 1 : 0), "an OBC frame gives one OBC record");
}

}  // namespace skarvel::fuzz
