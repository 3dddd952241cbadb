#include "inputs/kiss_file_reader.h"

#include "core/beacon_decoder.h"
#include "core/byte_scan.h"
#include "core/clock.h"
#include "core/hex_text.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "inputs/input_file.h"
#include "inputs/read_pacer.h"
#include "inputs/read_session.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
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

// Whether the upper-case hex text of bytes holds signature anywhere, without making that
// text. From an even digit on, the signature is its own bytes; from an odd digit on, it is
// fifteen whole bytes between the low half of the byte before and the high half of the one
// after.
bool HexHolds(const std::uint8_t* bytes, qsizetype count, std::string_view signature)
{
    std::array<std::uint8_t, 32> digits{};
    for (size_t i = 0; i < digits.size(); ++i)
        digits[i] = static_cast<std::uint8_t>(HexDigitValues[static_cast<unsigned char>(signature[i])]);
    std::array<std::uint8_t, 16> aligned{};
    for (size_t k = 0; k < aligned.size(); ++k)
        aligned[k] = static_cast<std::uint8_t>(digits[2 * k] << 4 | digits[2 * k + 1]);
    // A frame of the satellite opens with it: that needs no search tables.
    if (count >= static_cast<qsizetype>(aligned.size()) && std::equal(aligned.begin(), aligned.end(), bytes))
        return true;
    std::array<std::uint8_t, 15> shifted{};
    for (size_t k = 0; k < shifted.size(); ++k)
        shifted[k] = static_cast<std::uint8_t>(digits[2 * k + 1] << 4 | digits[2 * k + 2]);

    const std::uint8_t* const end = bytes + count;
    const std::boyer_moore_horspool_searcher alignedSearch(aligned.begin(), aligned.end());
    if (std::search(bytes, end, alignedSearch) != end)
        return true;
    const std::boyer_moore_horspool_searcher shiftedSearch(shifted.begin(), shifted.end());
    // The middle bytes stand one after the signature's first digit's byte.
    for (const std::uint8_t* at = bytes + 1; at < end;) {
        at = std::search(at, end, shiftedSearch);
        if (at == end)
            return false;
        const std::uint8_t* after = at + shifted.size();
        if (after < end && (at[-1] & 0x0F) == digits.front() && (*after >> 4) == digits.back())
            return true;
        ++at;
    }
    return false;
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
        KeepSignatureOnly(frame, [&](std::string_view signature) { return HexHolds(bytes, size, signature); });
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

// The next FEND from at on; nullptr when there is none. memchr directly, without the byte
// array's search around it: once per frame.
const char* NextFend(const char* at, const char* end)
{
    return static_cast<const char*>(std::memchr(at, Fend, static_cast<size_t>(end - at)));
}

// False when the piece was a frame of the satellite that its full table did not take.
bool TakeInPiece(QByteArrayView piece, ProgramState& state, TelemetrySink& sink, const GeneralDateFormat& dateFormat)
{
    FrameBuffer& frame = state.frame;
    UnescapeKissInto(piece, frame.FrameText);
    if (frame.FrameText.front() == StampCommand) {
        if (frame.FrameText.size() == BinaryStampFrameSize)
            TakeBinaryStamp(frame, dateFormat);
        else
            TakeTextStamp(frame);
        return true;
    }
    LoadDataFrame(frame, sink.ShowsFrameTexts());
    const std::optional<TableKind> table = TelemetryTable(frame);
    if (!sink.FrameRead(QByteArrayView(frame.FrameText).sliced(1), table) || !table)
        return true;
    if (*table == TableKind::Beacon)
        return DecodeBeaconFrame(frame, state.tables, sink);
    if (sink.ShowsFrameTexts())
        sink.LogLine(ObcLogLine(frame.FrameHex));
    return DecodeObcFrame(frame, state.tables, sink);
}

}  // namespace

void ReadKissFile(const QString& path, ProgramState& state, TelemetrySink& sink)
{
    ReadSession session(state, sink);
    CaptureFile capture = ReadCaptureFile(path, sink);
    const QByteArray& file = capture.bytes;
    const char* const begin = file.constData();
    const char* const end = begin + file.size();

    // The log counts FEND bytes, not frames; an empty file counts -1. The pieces are found
    // as they are read, so a file of nothing but FENDs costs no table of their places.
    const int fendCount = file.isEmpty() ? -1 : static_cast<int>(CountByte(file, Fend));
    sink.LogLine(QStringLiteral("kiss frames: %1").arg(fendCount));
    sink.SetProgressVisible(true);
    if (fendCount >= 1)
        sink.SetProgressMaximum(fendCount);
    ReserveRecords(state, fendCount - 1);

    // Only the pieces between two FENDs are frames: the bytes before the first and after
    // the last FEND belong to no frame.
    const GeneralDateFormat dateFormat(QLocale{});
    ReadPacer pacer(sink);
    const char* opening = fendCount > 0 ? NextFend(begin, end) : nullptr;
    for (int i = 1; opening; ++i) {
        const char* closing = NextFend(opening + 1, end);
        if (!closing)
            break;
        pacer.Step(i);
        capture.KeepOnly(opening, end);
        if (closing > opening + 1
            && !TakeInPiece(QByteArrayView(opening + 1, closing - opening - 1), state, sink, dateFormat))
            session.FrameNotStored();
        opening = closing;
    }
    session.Finish();
}

}  // namespace skarvel
