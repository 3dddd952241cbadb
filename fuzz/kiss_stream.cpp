/*
 * Checks that the live link's KISS stream assembly does not depend on read boundaries. The input's
 * own header picks the read sizes, and the stream is fed once in those reads and once whole. Both
 * runs must agree on frames and drop counts. Each frame must lie within its size bounds, start and
 * end with FEND and hold none inside. The frames then go through the live link's loading, decoding
 * and storing.
 */
#include "live/kiss_stream.h"
#include "core/frame_decode.h"
#include "core/kiss.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"
#include "live/live_frame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace skarvel::fuzz {

namespace {

// The input starts with the read boundaries: one byte n (0 to 15), then n sizes of two bytes
// each (least significant first); the rest is the stream. The last read takes what is left.
struct SplitInput {
    std::vector<qsizetype> readSizes;
    QByteArrayView stream;
};

SplitInput Split(QByteArrayView input)
{
    SplitInput split;
    if (input.isEmpty())
        return split;
    // Only the low four bits count, so a first byte of 0x23 asks for three sized reads.
    const int reads = input[0] & 0x0F;
    qsizetype pos = 1;
    // Example: 02 10 00 05 00 gives reads of 16 and 5 bytes, with the stream starting at the sixth
    // byte; a header cut short simply yields fewer sizes.
    for (int i = 0; i < reads && pos + 1 < input.size(); ++i, pos += 2)
        split.readSizes.push_back(static_cast<std::uint8_t>(input[pos])
                                  | static_cast<std::uint8_t>(input[pos + 1]) << 8);
    split.stream = input.sliced(std::min(pos, input.size()));
    return split;
}

void Append(AssembledFrames& total, const AssembledFrames& read)
{
    total.frames.append(read.frames);
    total.oversizedDropped += read.oversizedDropped;
}

AssembledFrames FeedInReads(const SplitInput& split)
{
    KissStreamAssembler assembler;
    AssembledFrames total;
    QByteArrayView rest = split.stream;
    for (const qsizetype size : split.readSizes) {
        // A size beyond what remains is clamped, so that read takes the rest and any later sized
        // reads feed empty views.
        const qsizetype taken = std::min(size, rest.size());
        Append(total, assembler.Feed(rest.first(taken)));
        rest = rest.sliced(taken);
    }
    // The final feed takes whatever no size covered, so every stream byte is fed exactly once.
    Append(total, assembler.Feed(rest));
    return total;
}

// Each frame as the live link hands it on: decoded and stored.
void DecodeLikeTheLiveLink(const QList<QByteArray>& frames)
{
    ProgramState state;
    for (const QByteArray& frame : frames) {
        const QByteArray ax25 = LiveAx25(frame);
        const Frame live = LiveFrame(ax25, UtcStamp{QStringLiteral("2022-08-30 12:00:00.500")});
        StoreRecord(state.tables, live, DecodeFrame(live), state.streams);
    }
    Require(state.tables.BeaconCount + state.tables.ObcCount <= frames.size(), "one record per frame at most");
}

}  // namespace

void KissStreamHarness(QByteArrayView input)
{
    const SplitInput split = Split(input);
    const AssembledFrames inReads = FeedInReads(split);
    const AssembledFrames atOnce = KissStreamAssembler().Feed(split.stream);

    Require(inReads.frames == atOnce.frames, "read boundaries do not change the frames");
    Require(inReads.oversizedDropped == atOnce.oversizedDropped, "read boundaries do not change what is dropped");
    for (const QByteArray& frame : atOnce.frames) {
        // A frame of 3 bytes is the smallest, two FENDs and one byte between, and the +2 makes
        // room for the two FENDs around MaxKissFrameBytes.
        Require(frame.size() >= 3 && frame.size() <= MaxKissFrameBytes + 2, "a frame is within its size bounds");
        Require(frame.front() == Fend && frame.back() == Fend, "a frame is delimited by FENDs");
        Require(!frame.sliced(1, frame.size() - 2).contains(Fend), "a frame holds no FEND inside");
    }
    DecodeLikeTheLiveLink(atOnce.frames);
}

}  // namespace skarvel::fuzz
