#include "inputs/kiss_file_reader.h"

#include "app/clock.h"
#include "core/beacon_decoder.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "inputs/read_pacer.h"
#include "inputs/read_session.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace skarvel {

namespace {

// Command byte 0x09 is no KISS command: this system uses it for time-stamp frames.
constexpr char StampCommand = '\x09';
// Command byte and a 64-bit count of milliseconds since 1970, most significant byte first.
constexpr qsizetype BinaryStampFrameSize = 9;
// "yyyy-MM-dd HH:mm:ss.zzz UTC": the 24 characters before "UTC" and "UTC" itself.
constexpr qsizetype TextStampSize = 27;
// The two upper-case digits of every byte, as HexByteText writes them; a table here because
// FrameHex is built for every byte of every frame.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b)
        pairs[static_cast<size_t>(b)] = {digits[b >> 4], digits[b & 0x0F]};
    return pairs;
}();

void TakeBinaryStamp(FrameBuffer& frame)
{
    std::uint64_t milliseconds = 0;
    for (qsizetype i = 1; i < BinaryStampFrameSize; ++i)
        milliseconds = (milliseconds << 8) | static_cast<std::uint8_t>(frame.FrameText[i]);
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    frame.FrameTimestamp = GeneralDateText(DateFromUnixSeconds(seconds), QLocale()) + u'.'
        + MillisecondsText(seconds) + QStringLiteral(" UTC");
}

void TakeTextStamp(FrameBuffer& frame)
{
    const qsizetype utc = frame.FrameText.indexOf("UTC");
    const qsizetype start = utc - (TextStampSize - 3);
    if (utc < 0 || start < 0)
        return;
    frame.FrameTimestamp = QString::fromLatin1(frame.FrameText.constData() + start, TextStampSize);
}

// FrameBytes index 0 is the command byte; FrameHex is the AX.25 frame after it.
void LoadDataFrame(FrameBuffer& frame)
{
    const QByteArray& text = frame.FrameText;
    const auto stored = std::min<qsizetype>(text.size(), static_cast<qsizetype>(frame.FrameBytes.size()));
    std::copy_n(text.constData(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()));

    frame.FrameHex.resize(2 * (text.size() - 1));
    char* hex = frame.FrameHex.data();
    for (qsizetype k = 1; k < text.size(); ++k, hex += 2)
        std::memcpy(hex, HexPairs[static_cast<std::uint8_t>(text[k])].data(), 2);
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

std::vector<qsizetype> FendPositions(const QByteArray& file)
{
    std::vector<qsizetype> positions;
    for (qsizetype at = file.indexOf(Fend); at >= 0; at = file.indexOf(Fend, at + 1))
        positions.push_back(at);
    return positions;
}

void TakeInPiece(QByteArrayView piece, ProgramState& state, TelemetrySink& sink)
{
    FrameBuffer& frame = state.frame;
    frame.FrameText = UnescapeKiss(piece);
    if (frame.FrameText.front() == StampCommand) {
        if (frame.FrameText.size() == BinaryStampFrameSize)
            TakeBinaryStamp(frame);
        else
            TakeTextStamp(frame);
        return;
    }
    LoadDataFrame(frame);
    if (IsBeaconFrame(frame))
        DecodeBeaconFrame(frame, state.tables, sink);
    if (IsObcFrame(frame)) {
        sink.LogLine(ObcLogLine(frame.FrameHex));
        DecodeObcFrame(frame, state.tables, sink);
    }
}

}  // namespace

void ReadKissFile(const QString& path, ProgramState& state, TelemetrySink& frontEnd)
{
    ReadSession session(state, frontEnd);
    TelemetrySink& sink = session.Sink();
    const QByteArray file = ReadWholeFile(path);
    const std::vector<qsizetype> fends = FendPositions(file);

    // The log counts FEND bytes, not frames; an empty file counts -1.
    const int fendCount = file.isEmpty() ? -1 : static_cast<int>(fends.size());
    sink.LogLine(QStringLiteral("kiss frames: %1").arg(fendCount));
    sink.SetProgressVisible(true);
    if (fendCount >= 1)
        sink.SetProgressMaximum(fendCount);
    ReserveRecords(state, fendCount - 1);

    // Only the pieces between two FENDs are frames: the bytes before the first and after
    // the last FEND belong to no frame.
    ReadPacer pacer(sink);
    for (size_t i = 1; i < fends.size(); ++i) {
        pacer.Step(static_cast<int>(i));
        const qsizetype start = fends[i - 1] + 1;
        if (fends[i] > start)
            TakeInPiece(QByteArrayView(file).sliced(start, fends[i] - start), state, sink);
    }
    session.Finish();
}

}  // namespace skarvel
