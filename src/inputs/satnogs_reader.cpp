#include "inputs/satnogs_reader.h"

#include "core/beacon_decoder.h"
#include "core/byte_scan.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "inputs/input_file.h"
#include "inputs/read_pacer.h"
#include "inputs/read_session.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cstdint>

namespace skarvel {

namespace {

// Characters 1..19 are the time stamp, 20 a separator, 21 on the frame's hex digits.
constexpr qsizetype StampLength = 19;
constexpr qsizetype HexStart = 20;

// HexTextValue of a group of one or two characters.
char GroupByte(QByteArrayView group)
{
    return static_cast<char>(HexTextValue(group));
}

void TakeStamp(FrameBuffer& frame, QByteArrayView line)
{
    const QLatin1StringView stamp(line.first(std::min(line.size(), StampLength)));
    // Lines of one pass often share a stamp; keeping the shared text saves a copy per record.
    if (frame.FrameTimestamp != stamp) {
        frame.FrameTimestamp = stamp.toString();
        frame.FrameTime = UtcMillisecondsFromStamp(QByteArrayView(stamp.data(), stamp.size()));
    }
}

// FrameText is the frame followed by one NUL; FrameBytes index k holds its byte k (from 1).
void LoadFrame(FrameBuffer& frame, QByteArrayView hex)
{
    QByteArray& text = frame.FrameText;
    text.resize((hex.size() + 1) / 2 + 1);
    // Two hex digits, the usual group, are read here directly: every byte of every line is one.
    const auto* digits = reinterpret_cast<const std::uint8_t*>(hex.data());
    const qsizetype pairs = hex.size() / 2;
    char* out = text.data();
    for (qsizetype k = 0; k < pairs; ++k) {
        const int high = HexDigitValues[digits[2 * k]];
        const int low = HexDigitValues[digits[2 * k + 1]];
        *out++ = (high | low) >= 0 ? static_cast<char>(high * 16 + low) : GroupByte(hex.sliced(2 * k, 2));
    }
    if (hex.size() % 2 != 0)
        *out++ = GroupByte(hex.last(1));
    *out = '\0';

    const auto stored = std::min<qsizetype>(text.size(), static_cast<qsizetype>(frame.FrameBytes.size()) - 1);
    std::copy_n(text.constData(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()) + 1);
    if (hex.size() > LongestHexKept) {
        KeepSignatureOnly(frame, [hex](std::string_view signature) {
            return hex.contains(QByteArrayView(signature.data(), static_cast<qsizetype>(signature.size())));
        });
        return;
    }
    frame.FrameHex.resize(hex.size());
    std::copy_n(hex.data(), hex.size(), frame.FrameHex.data());
}

// False when the line held a frame of the satellite that its full table did not take.
bool TakeInLine(QByteArrayView line, ProgramState& state, TelemetrySink& sink)
{
    FrameBuffer& frame = state.frame;
    TakeStamp(frame, line);
    LoadFrame(frame, line.size() > HexStart ? line.sliced(HexStart) : QByteArrayView());
    const std::optional<TableKind> table = TelemetryTable(frame);
    if (!sink.FrameRead(QByteArrayView(frame.FrameText).chopped(1), table) || !table)
        return true;
    if (*table == TableKind::Beacon)
        return DecodeBeaconFrame(frame, state.tables, sink);
    return DecodeObcFrame(frame, state.tables, sink);
}

// The lines of a text end at an LF, a CR right before it belonging to the line end; an empty
// text has no lines, and a text ending in a line end has an empty last line. The lines are
// walked where they stand, never listed: a file of a hundred million short lines costs
// nothing beyond itself.

// The line starting at start; next becomes the start of the line after it, -1 after the last.
QByteArrayView LineFrom(QByteArrayView text, qsizetype start, qsizetype& next)
{
    const qsizetype lf = text.indexOf('\n', start);
    if (lf < 0) {
        next = -1;
        return text.sliced(start);
    }
    next = lf + 1;
    return text.sliced(start, (lf > start && text[lf - 1] == '\r' ? lf - 1 : lf) - start);
}

// The line whose LF stands just before start; start becomes the start of that line.
QByteArrayView LineBefore(QByteArrayView text, qsizetype& start)
{
    const qsizetype lf = start - 1;
    start = LastIndexBefore(text, '\n', lf) + 1;
    return text.sliced(start, (lf > start && text[lf - 1] == '\r' ? lf - 1 : lf) - start);
}

// What the first pass over the lines finds.
struct LineCounts {
    int lastLine = -1;              // the number of LFs; -1 for an empty file
    int kept = -1;                  // lines 1 to the last without a repeat of the line before them
    bool firstLineDecoded = false;  // unless the second line repeats it
};

// Counts the lines kept after duplicate removal, writing the line number reached into the
// counter now and then and at the end, and letting the window breathe.
LineCounts CountLines(QByteArrayView text, TelemetrySink& sink)
{
    LineCounts counts;
    if (text.isEmpty())
        return counts;
    counts.lastLine = static_cast<int>(CountByte(text, '\n'));
    qsizetype next = 0;
    const QByteArrayView first = LineFrom(text, 0, next);
    if (counts.lastLine < 1) {
        counts.kept = counts.lastLine;
        counts.firstLineDecoded = true;
        return counts;
    }
    QByteArrayView previous = LineFrom(text, next, next);
    counts.firstLineDecoded = first != previous;
    counts.kept = 1;
    ReadPacer pacer(sink);
    for (int i = 2; i <= counts.lastLine; ++i) {
        const QByteArrayView line = LineFrom(text, next, next);
        if (line != previous)
            ++counts.kept;
        previous = line;
        if (pacer.Due() || i == counts.lastLine) {
            sink.SetCounterText(QString::number(i));
            sink.ProcessEvents();
        }
    }
    return counts;
}

// Lines 1 to the last with each repeat of the line before it left out, last line first, then
// the file's first line unless the second repeats it. Exports carry no header line, so the
// first line is a frame too; a header line, where there is one, passes neither frame test.
void DecodeLastLineFirst(CaptureFile& capture, const LineCounts& counts, ProgramState& state, TelemetrySink& sink,
                         ReadSession& session)
{
    const QByteArrayView text = capture.bytes;
    ReadPacer pacer(sink);
    int done = 0;
    const auto decode = [&](QByteArrayView line) {
        pacer.Step(done++);
        // Read last line first: what follows the line is done with.
        capture.KeepOnly(text.data(), line.data() + line.size());
        if (!TakeInLine(line, state, sink))
            session.FrameNotStored();
    };
    qsizetype start = LastIndexBefore(text, '\n', text.size()) + 1;
    qsizetype unused = 0;
    QByteArrayView line = LineFrom(text, start, unused);
    for (int i = counts.lastLine; i >= 1; --i) {
        const QByteArrayView before = LineBefore(text, start);
        if (i == 1 || line != before)
            decode(line);
        line = before;
    }
    if (counts.firstLineDecoded)
        decode(line);
}

}  // namespace

void ReadSatnogsCsv(const QString& path, ProgramState& state, TelemetrySink& sink)
{
    ReadSession session(state, sink);
    sink.SetBusy(true);
    sink.SetProgressVisible(true);
    sink.LogLine(QStringLiteral("file: ") + path);
    sink.ProcessEvents();

    CaptureFile capture = ReadCaptureFile(path, sink);
    const QByteArray& file = capture.bytes;
    const LineCounts counts = CountLines(file, sink);
    sink.LogLine(QStringLiteral("records from SatNOGS: %1").arg(counts.lastLine));
    sink.LogLine(QStringLiteral("after removing duplicates: %1").arg(counts.kept));
    sink.LogLine(QString());

    const int total = (counts.lastLine >= 1 ? counts.kept : 0) + (counts.firstLineDecoded ? 1 : 0);
    if (total >= 1)
        sink.SetProgressMaximum(total);
    ReserveRecords(state, total);
    if (!file.isEmpty())
        DecodeLastLineFirst(capture, counts, state, sink, session);
    session.Finish();
}

}  // namespace skarvel
