#include "inputs/kiss_file_reader.h"

#include "core/byte_scan.h"
#include "core/clock.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/kiss.h"
#include "core/program_state.h"
#include "inputs/delimited_runs.h"
#include "inputs/frame_key.h"
#include "inputs/kiss_long_frame.h"
#include "inputs/piece_read.h"
#include "inputs/read_pacer.h"
#include "inputs/read_target.h"
#include "inputs/storing_target.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace skarvel {

namespace {

// Command byte and a 64-bit count of milliseconds since 1970, most significant byte first.
constexpr qsizetype BinaryStampFrameSize = 9;
// "yyyy-MM-dd HH:mm:ss.zzz UTC": the 24 characters before "UTC" and "UTC" itself.
constexpr qsizetype TextStampSize = 27;

void TakeBinaryStamp(QByteArrayView stampFrame, FrameStamp& stamp, const GeneralDateFormat& dateFormat)
{
    std::uint64_t milliseconds = 0;
    for (qsizetype i = 1; i < BinaryStampFrameSize; ++i)
        milliseconds = (milliseconds << 8) | static_cast<std::uint8_t>(stampFrame[i]);
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    stamp.text =
        dateFormat.Text(DateFromUnixSeconds(seconds)) + u'.' + MillisecondsText(seconds) + QStringLiteral(" UTC");
    stamp.time = milliseconds <= LatestTime ? static_cast<UtcMilliseconds>(milliseconds) : UnknownTime;
}

void TakeTextStamp(QByteArrayView stampFrame, FrameStamp& stamp)
{
    // A string_view search: for a piece this short the general byte-array search costs more
    // in setting up than in searching.
    const auto found = std::string_view(stampFrame.data(), static_cast<size_t>(stampFrame.size())).find("UTC");
    const qsizetype utc = found == std::string_view::npos ? -1 : static_cast<qsizetype>(found);
    const qsizetype start = utc - (TextStampSize - 3);
    if (utc < 0 || start < 0)
        return;
    // Written over in place: a capture has a stamp for every frame, and the text's allocation
    // serves them all.
    stamp.text.resize(TextStampSize);
    std::transform(stampFrame.data() + start, stampFrame.data() + start + TextStampSize, stamp.text.begin(),
                   [](char c) { return QLatin1Char(c); });
    stamp.time = UtcMillisecondsFromStamp(stampFrame.sliced(start, TextStampSize - 4));
}

void TakeStamp(QByteArrayView stampFrame, FrameStamp& stamp, const GeneralDateFormat& dateFormat)
{
    if (stampFrame.size() == BinaryStampFrameSize)
        TakeBinaryStamp(stampFrame, stamp, dateFormat);
    else
        TakeTextStamp(stampFrame, stamp);
}

// What a reader keeps from frame to frame.
struct FrameReading {
    PieceRead& file;
    std::span<char> buffer;  // the pieces of the file
    ReadTarget& target;
    const QString& path;
    GeneralDateFormat dateFormat;
    QByteArray unescaped;  // the frame held last, command byte first
    FrameStamp stamp;      // the last time-stamp frame's, for the data frames after it
    QByteArray key;        // the identity of a frame longer than LongestFrameHeld

    // A data frame of the capture, received when the stamp before it says.
    Frame FrameOf(QByteArrayView ax25) const { return {ax25, stamp.time, stamp.text, path, std::nullopt}; }
};

// A data frame decoded and handed to the target.
void TakeInDataFrame(const Frame& frame, QByteArrayView identity, FrameReading& reading)
{
    reading.target.TakeFrame(frame, identity, DecodeFrame(frame), true);
}

void TakeInPiece(QByteArrayView piece, FrameReading& reading)
{
    UnescapeKissInto(piece, reading.unescaped);
    const QByteArrayView text(reading.unescaped);
    if (text.front() == StampCommand) {
        TakeStamp(text, reading.stamp, reading.dateFormat);
        return;
    }
    const Frame frame = reading.FrameOf(text.sliced(1));
    TakeInDataFrame(frame, FrameReadBytes(frame.ax25, reading.key), reading);
}

// The same for a frame longer than the reader holds, read again a piece at a time. A frame that
// a change of the file cut short is not taken in.
void TakeInLongFrame(const DelimitedRuns::Run& run, FrameReading& reading)
{
    LongKissFrame longFrame;
    // A buffer of its own: the pieces around the frame stay where they are.
    QByteArray buffer(
        static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(reading.buffer.size()), run.end - run.start)),
        Qt::Uninitialized);
    if (!reading.file.ReadEach(run.start, run.end, std::span<char>(buffer.data(), buffer.size()),
                               [&](QByteArrayView piece) { longFrame.Add(piece); }))
        return;
    longFrame.Finish();
    // Far too long for the count of milliseconds: a stamp frame this long has its stamp in text.
    if (longFrame.IsStampFrame()) {
        TakeTextStamp(longFrame.StampText(), reading.stamp);
        return;
    }
    Frame frame = reading.FrameOf(longFrame.Ax25Head());
    frame.hexText = longFrame.HeaderFound();
    TakeInDataFrame(frame, longFrame.ReadBytes(reading.key), reading);
}

// The frames of the file, each a run between two FENDs: the bytes before the first and after the
// last FEND belong to no frame. How many there were, empty runs aside.
int TakeInFrames(FrameReading& reading)
{
    ReadPacer pacer(reading.target);
    DelimitedRuns runs(reading.file, Fend, LongestKissFrameHeld, reading.buffer);
    DelimitedRuns::Run run;
    int frames = 0;
    runs.Next(run);
    for (int i = 1; !reading.target.Stopped() && runs.Next(run) && run.delimited; ++i) {
        pacer.Step(i);
        if (run.held && run.bytes.isEmpty())
            continue;
        ++frames;
        if (run.held)
            TakeInPiece(run.bytes, reading);
        else
            TakeInLongFrame(run, reading);
    }
    return frames;
}

// The FEND bytes of the file; those before the file failed, when it did.
int CountFends(PieceRead& file, std::span<char> buffer)
{
    qsizetype count = 0;
    file.ReadEach(0, file.Size(), buffer, [&](QByteArrayView piece) { count += CountByte(piece, Fend); });
    return static_cast<int>(count);
}

}  // namespace

ReadOutcome ReadKissFile(const QString& path, FrameStamp& stamp, ReadTarget& target, qsizetype pieceBytes)
{
    PieceRead file;
    const QString notOpened = file.Open(path, target.FileLimit());
    if (!notOpened.isEmpty())
        target.InputNotRead(notOpened);

    // The log counts FEND bytes, not frames; an empty file counts -1. The count is a first look
    // only: the frames are taken from what a second read finds.
    // One buffer for both passes.
    QByteArray buffer(pieceBytes, Qt::Uninitialized);
    const std::span<char> pieces(buffer.data(), buffer.size());
    const int fendCount = file.Size() == 0 ? -1 : CountFends(file, pieces);
    target.LogLine(QStringLiteral("kiss frames: %1").arg(fendCount));
    target.SetProgressVisible(true);
    if (fendCount >= 1)
        target.SetProgressMaximum(fendCount);
    target.ReserveRecords(fendCount - 1);

    FrameReading reading{file, pieces, target, path, GeneralDateFormat(QLocale{}), {}, stamp, {}};
    const int frames = fendCount > 0 && !file.Failed() ? TakeInFrames(reading) : 0;
    stamp = std::move(reading.stamp);
    const QString problem = notOpened.isEmpty() ? file.Problem() : notOpened;
    if (notOpened.isEmpty() && !problem.isEmpty())
        target.InputNotRead(problem);
    return OutcomeOf(problem, file.Size(), frames);
}

ReadOutcome ReadKissFile(const QString& path, ProgramState& state, Feedback& sink, qsizetype pieceBytes)
{
    return ReadIntoState(ReadKissFile, path, state, sink, pieceBytes);
}

}  // namespace skarvel
