#include "inputs/kiss_file_reader.h"

#include "app/clock.h"
#include "core/beacon_decoder.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "inputs/input_file.h"
#include "inputs/read_pacer.h"
#include "inputs/read_session.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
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

void TakeBinaryStamp(FrameBuffer& frame, const GeneralDateFormat& dateFormat)
{
    std::uint64_t milliseconds = 0;
    for (qsizetype i = 1; i < BinaryStampFrameSize; ++i)
        milliseconds = (milliseconds << 8) | static_cast<std::uint8_t>(frame.FrameText[i]);
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    frame.FrameTimestamp = dateFormat.Text(DateFromUnixSeconds(seconds)) + u'.' + MillisecondsText(seconds)
        + QStringLiteral(" UTC");
}

void TakeTextStamp(FrameBuffer& frame)
{
    // A string_view search: for a piece this short the general byte-array search costs more
    // in setting up than in searching.
    const auto found = std::string_view(frame.FrameText.constData(), static_cast<size_t>(frame.FrameText.size())).find("UTC");
    const qsizetype utc = found == std::string_view::npos ? -1 : static_cast<qsizetype>(found);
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
    // Plain pointers: stores through a char pointer could otherwise change the byte array's
    // size and data, which would then be read again for every byte.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
    const qsizetype size = text.size();
    char* hex = frame.FrameHex.data();
    for (qsizetype k = 1; k < size; ++k, hex += 2)
        std::memcpy(hex, HexPairs[bytes[k]].data(), 2);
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
    const char* const begin = file.constData();
    const char* const end = begin + file.size();
    // memchr directly, without the byte array's search around it: once per frame.
    for (const char* at = begin; at != end; ++at) {
        at = static_cast<const char*>(std::memchr(at, Fend, static_cast<size_t>(end - at)));
        if (!at)
            break;
        positions.push_back(at - begin);
    }
    return positions;
}

void TakeInPiece(QByteArrayView piece, ProgramState& state, TelemetrySink& sink, const GeneralDateFormat& dateFormat)
{
    FrameBuffer& frame = state.frame;
    UnescapeKissInto(piece, frame.FrameText);
    if (frame.FrameText.front() == StampCommand) {
        if (frame.FrameText.size() == BinaryStampFrameSize)
            TakeBinaryStamp(frame, dateFormat);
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
    const QByteArray file = ReadCaptureFile(path, sink);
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
    const GeneralDateFormat dateFormat(QLocale{});
    ReadPacer pacer(sink);
    for (size_t i = 1; i < fends.size(); ++i) {
        pacer.Step(static_cast<int>(i));
        const qsizetype start = fends[i - 1] + 1;
        if (fends[i] > start)
            TakeInPiece(QByteArrayView(file).sliced(start, fends[i] - start), state, sink, dateFormat);
    }
    session.Finish();
}

}  // namespace skarvel
