#include "core/beacon_decoder.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_store.h"
#include "core/record_tables.h"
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

    const Frame frame{ax25, UnknownTime, u"2022-08-30 12:00:00.500 UTC", {}, std::nullopt};
    const DecodedRecord record = DecodeFrame(frame);
    Require(record.table == TableKind::Beacon, "a header and 184 more bytes make a beacon frame");
    RecordTables tables;
    const RecordStreams streams;
    StoreRecord(tables, frame, record, streams);
    Require(tables.BeaconCount == 1, "the frame gives one record");

    for (const QByteArray& field : input.toByteArray().split(','))
        RequireShortcutAgrees(field);
}

}  // namespace skarvel::fuzz
