#include "inputs/kiss_file_reader.h"

#include "core/beacon_decoder.h"
#include "core/byte_scan.h"
#include "core/clock.h"
#include "core/hex_text.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "inputs/delimited_runs.h"
#include "inputs/frame_key.h"
#include "inputs/hex_signature.h"
#include "inputs/kiss_long_frame.h"
#include "inputs/piece_read.h"
#include "inputs/read_pacer.h"
#include "inputs/read_session.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace skarvel {

namespace {

// Command byte and a 64-bit count of milliseconds since 1970, most significant byte first.
constexpr qsizetype BinaryStampFrameSize = 9;
// "yyyy-MM-dd HH:mm:ss.zzz UTC": the 24 characters before "UTC" and "UTC" itself.
constexpr qsizetype TextStampSize = 27;
void TakeBinaryStamp(FrameBuffer& frame, const GeneralDateFormat& dateFormat)
{
    std::uint64_t milliseconds = 0;
    for (qsizetype i = 1; i < BinaryStampFrameSize; ++i)
        milliseconds = (milliseconds << 8) | static_cast<std::uint8_t>(frame.FrameText[i]);
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    frame.FrameTimestamp =
        dateFormat.Text(DateFromUnixSeconds(seconds)) + u'.' + MillisecondsText(seconds) + QStringLiteral(" UTC");
    frame.FrameTime = milliseconds <= LatestTime ? static_cast<UtcMilliseconds>(milliseconds) : UnknownTime;
}

void TakeTextStamp(FrameBuffer& frame)
{
    // A string_view search: for a piece this short the general byte-array search costs more
    // in setting up than in searching.
    const auto found =
        std::string_view(frame.FrameText.constData(), static_cast<size_t>(frame.FrameText.size())).find("UTC");
    const qsizetype utc = found == std::string_view::npos ? -1 : static_cast<qsizetype>(found);
    const qsizetype start = utc - (TextStampSize - 3);
    if (utc < 0 || start < 0)
        return;
    // Written over in place: a capture has a stamp for every frame, and the text's allocation
    // serves them all.
    frame.FrameTimestamp.resize(TextStampSize);
    std::transform(frame.FrameText.constData() + start, frame.FrameText.constData() + start + TextStampSize,
                   frame.FrameTimestamp.begin(), [](char c) { return QLatin1Char(c); });
    frame.FrameTime = UtcMillisecondsFromStamp(QByteArrayView(frame.FrameText.constData() + start, TextStampSize - 4));
}

// Two hex digits a byte, upper case, written at hex.
void WriteHex(const std::uint8_t* bytes, qsizetype count, char* hex)
{
    for (qsizetype k = 0; k < count; ++k, hex += 2)
        std::memcpy(hex, HexPairs[bytes[k]].data(), 2);
}

// FrameBytes index 0 is the command byte; FrameHex is the AX.25 frame after it, in whole only
// where the front end shows frame texts (the OBC log line), else the signature the frame tests need.
void LoadDataFrame(FrameBuffer& frame, bool wholeHex)
{
    const QByteArray& text = frame.FrameText;
    const auto stored = std::min<qsizetype>(text.size(), static_cast<qsizetype>(frame.FrameBytes.size()));
    std::copy_n(text.constData(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()));

    // Plain pointers: stores through a char pointer could otherwise change the byte array's
    // size and data, which would then be read again for every byte.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData()) + 1;
    const qsizetype size = text.size() - 1;
    if (!wholeHex || 2 * size > LongestHexKept) {
        KeepSignatureOnly(frame, [&](std::string_view signature) { return BytesHexHolds(bytes, size, signature); });
        return;
    }
    frame.FrameHex.resize(2 * size);
    WriteHex(bytes, size, frame.FrameHex.data());
}

// The frame's hex followed by "|", built in one allocation.
QString ObcLogLine(const QByteArray& hex)
{
    QString line(hex.size() + 1, Qt::Uninitialized);
    QChar* out = line.data();
    for (char digit : hex)
        *out++ = QLatin1Char(digit);
    *out = u'|';
    return line;
}

void TakeStamp(FrameBuffer& frame, const GeneralDateFormat& dateFormat)
{
    if (frame.FrameText.size() == BinaryStampFrameSize)
        TakeBinaryStamp(frame, dateFormat);
    else
        TakeTextStamp(frame);
}

// A data frame loaded into the frame buffer, and what FrameRead is given for it. False when the
// frame was one of the satellite that its full table did not take.
bool TakeInDataFrame(QByteArrayView readBytes, ProgramState& state, TelemetrySink& sink)
{
    FrameBuffer& frame = state.frame;
    const std::optional<TableKind> table = TelemetryTable(frame);
    if (!sink.FrameRead(readBytes, table) || !table)
        return true;
    if (*table == TableKind::Beacon)
        return DecodeBeaconFrame(frame, state.tables, sink);
    if (sink.ShowsFrameTexts())
        sink.LogLine(ObcLogLine(frame.FrameHex));
    return DecodeObcFrame(frame, state.tables, sink);
}

// What a reader keeps from frame to frame.
struct FrameReading {
    PieceRead& file;
    std::span<char> buffer;  // the pieces of the file
    ProgramState& state;
    TelemetrySink& sink;
    GeneralDateFormat dateFormat;
    QByteArray key;  // FrameRead's text of a frame longer than LongestFrameHeld
};

// False when the piece was a frame of the satellite that its full table did not take.
bool TakeInPiece(QByteArrayView piece, FrameReading& reading)
{
    FrameBuffer& frame = reading.state.frame;
    UnescapeKissInto(piece, frame.FrameText);
    if (frame.FrameText.front() == StampCommand) {
        TakeStamp(frame, reading.dateFormat);
        return true;
    }
    LoadDataFrame(frame, reading.sink.ShowsFrameTexts());
    return TakeInDataFrame(FrameReadBytes(QByteArrayView(frame.FrameText).sliced(1), reading.key), reading.state,
                           reading.sink);
}

// The same for a frame longer than the reader holds, read again a piece at a time. A frame that
// a change of the file cut short is not taken in.
bool TakeInLongFrame(const DelimitedRuns::Run& run, FrameReading& reading)
{
    LongKissFrame longFrame;
    // A buffer of its own: the pieces around the frame stay where they are.
    QByteArray buffer(
        static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(reading.buffer.size()), run.end - run.start)),
        Qt::Uninitialized);
    if (!reading.file.ReadEach(run.start, run.end, std::span<char>(buffer.data(), buffer.size()),
                               [&](QByteArrayView piece) { longFrame.Add(piece); }))
        return true;
    FrameBuffer& frame = reading.state.frame;
    longFrame.LoadInto(frame);
    // Far too long for the count of milliseconds: a stamp frame this long has its stamp in text.
    if (longFrame.IsStampFrame()) {
        TakeTextStamp(frame);
        return true;
    }
    return TakeInDataFrame(longFrame.ReadBytes(reading.key), reading.state, reading.sink);
}

// The frames of the file, each a run between two FENDs: the bytes before the first and after the
// last FEND belong to no frame. How many there were, empty runs aside.
int TakeInFrames(FrameReading& reading, ReadSession& session)
{
    ReadPacer pacer(reading.sink);
    DelimitedRuns runs(reading.file, Fend, LongestKissFrameHeld, reading.buffer);
    DelimitedRuns::Run run;
    int frames = 0;
    runs.Next(run);
    for (int i = 1; runs.Next(run) && run.delimited; ++i) {
        pacer.Step(i);
        if (run.held && run.bytes.isEmpty())
            continue;
        ++frames;
        if (!(run.held ? TakeInPiece(run.bytes, reading) : TakeInLongFrame(run, reading)))
            session.FrameNotStored();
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

ReadOutcome ReadKissFile(const QString& path, ProgramState& state, TelemetrySink& sink, qsizetype pieceBytes)
{
    ReadSession session(state, sink);
    PieceRead file;
    const QString notOpened = file.Open(path);
    if (!notOpened.isEmpty())
        sink.InputNotRead(notOpened);

    // The log counts FEND bytes, not frames; an empty file counts -1. The count is a first look
    // only: the frames are taken from what a second read finds.
    // One buffer for both passes.
    QByteArray buffer(pieceBytes, Qt::Uninitialized);
    const std::span<char> pieces(buffer.data(), buffer.size());
    const int fendCount = file.Size() == 0 ? -1 : CountFends(file, pieces);
    sink.LogLine(QStringLiteral("kiss frames: %1").arg(fendCount));
    sink.SetProgressVisible(true);
    if (fendCount >= 1)
        sink.SetProgressMaximum(fendCount);
    ReserveRecords(state, fendCount - 1);

    FrameReading reading{file, pieces, state, sink, GeneralDateFormat(QLocale{}), {}};
    const int frames = fendCount > 0 && !file.Failed() ? TakeInFrames(reading, session) : 0;
    const QString problem = notOpened.isEmpty() ? file.Problem() : notOpened;
    if (notOpened.isEmpty() && !problem.isEmpty())
        sink.InputNotRead(problem);
    session.Finish();
    return OutcomeOf(problem, file.Size(), frames);
}

}  // namespace skarvel
