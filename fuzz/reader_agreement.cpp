#include "core/feedback.h"
#include "core/frame_decode.h"
#include "core/kiss.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"
#include "live/kiss_stream.h"
#include "live/live_frame.h"

#include <cstring>

namespace skarvel::fuzz {

namespace {

QByteArray KissEscaped(QByteArrayView bytes)
{
    QByteArray escaped = bytes.toByteArray();
    escaped.replace(QByteArray(1, Fesc), QByteArray::fromHex("DBDD"));
    escaped.replace(QByteArray(1, Fend), QByteArray::fromHex("DBDC"));
    return escaped;
}

// The frame as a capture file holds it: a data frame on KISS port 0.
QByteArray KissFrame(QByteArrayView ax25)
{
    return Fend + KissEscaped(QByteArray(1, '\0') + ax25.toByteArray()) + Fend;
}

ProgramState FromKissFile(QByteArrayView ax25)
{
    ProgramState state;
    Feedback sink;
    ReadKissFile(ScratchFolder::Instance().Write(QStringLiteral("agreement.kss"), KissFrame(ax25)), state, sink);
    return state;
}

ProgramState FromSatnogsExport(QByteArrayView ax25)
{
    const QByteArray file = "timestamp|frame\r\n2022-08-30 12:34:56|" + ax25.toByteArray().toHex().toUpper() + "\r\n";
    ProgramState state;
    Feedback sink;
    ReadSatnogsCsv(ScratchFolder::Instance().Write(QStringLiteral("agreement.csv"), file), state, sink);
    return state;
}

ProgramState FromLiveLink(QByteArrayView ax25)
{
    ProgramState state;
    for (const QByteArray& block : KissStreamAssembler().Feed(KissFrame(ax25)).frames) {
        const QByteArray received = LiveAx25(block);
        const Frame frame = LiveFrame(received, UtcStamp{QStringLiteral("2022-08-30 12:34:56.000")});
        StoreRecord(state.tables, frame, DecodeFrame(frame), state.streams);
    }
    return state;
}

// Same records, value for value; bitwise, so NaN from a float field compares too.
bool SameRecords(const ProgramState& a, const ProgramState& b)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        if (a.tables.Count(table) != b.tables.Count(table))
            return false;
        for (int n = 1; n <= a.tables.Count(table); ++n) {
            if (!(a.tables.Record(table, n).Values == b.tables.Record(table, n).Values))
                return false;
        }
    }
    return true;
}

// The live link's hex also covers the NUL behind the frame; only there can a signature that
// ends in "0" start at an odd digit and finish in that NUL. Such a frame may rightly differ.
bool SignatureInLiveNul(QByteArrayView ax25)
{
    const QByteArray hex = ax25.toByteArray().toHex().toUpper();
    const QByteArray liveHex = hex + "00";
    for (std::string_view signature : {BeaconHeader, ObcHeader}) {
        const QByteArrayView s(signature.data(), static_cast<qsizetype>(signature.size()));
        if (liveHex.contains(s) != hex.contains(s))
            return true;
    }
    return false;
}

}  // namespace

void ReaderAgreementHarness(QByteArrayView input)
{
    const ProgramState kiss = FromKissFile(input);
    Require(kiss.tables.BeaconCount + kiss.tables.ObcCount <= 1, "one frame gives one record at most");
    Require(SameRecords(kiss, FromSatnogsExport(input)), "a capture file and a SatNOGS export agree");
    if (!SignatureInLiveNul(input))
        Require(SameRecords(kiss, FromLiveLink(input)), "a capture file and the live link agree");
}

}  // namespace skarvel::fuzz
