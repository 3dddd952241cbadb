#include "inputs/satnogs_reader.h"

#include "core/beacon_decoder.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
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

// Value of each hex digit, -1 for any other character.
constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d)
        values['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        values['A' + d] = static_cast<std::int8_t>(10 + d);
        values['a' + d] = static_cast<std::int8_t>(10 + d);
    }
    return values;
}();

// HexTextValue of a group of one or two characters.
char GroupByte(QByteArrayView group)
{
    return static_cast<char>(HexTextValue(group));
}

void TakeStamp(FrameBuffer& frame, QByteArrayView line)
{
    const QLatin1StringView stamp(line.first(std::min(line.size(), StampLength)));
    // Lines of one pass often share a stamp; keeping the shared text saves a copy per record.
    if (frame.FrameTimestamp != stamp)
        frame.FrameTimestamp = stamp.toString();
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
    frame.FrameHex.resize(hex.size());
    std::copy_n(hex.data(), hex.size(), frame.FrameHex.data());
}

void TakeInLine(QByteArrayView line, ProgramState& state, TelemetrySink& sink)
{
    FrameBuffer& frame = state.frame;
    TakeStamp(frame, line);
    LoadFrame(frame, line.size() > HexStart ? line.sliced(HexStart) : QByteArrayView());
    if (IsBeaconFrame(frame))
        DecodeBeaconFrame(frame, state.tables, sink);
    if (IsObcFrame(frame))
        DecodeObcFrame(frame, state.tables, sink);
}

// Last kept line first, down to the first kept line, then the file's first line unless it
// repeats the line after it. Exports carry no header line, so the first line is a frame too;
// a header line, where there is one, passes neither frame test.
std::vector<QByteArrayView> DecodingOrder(const std::vector<QByteArrayView>& lines,
                                          const std::optional<std::vector<QByteArrayView>>& kept)
{
    std::vector<QByteArrayView> order;
    if (lines.empty())
        return order;
    if (kept)
        order.assign(kept->rbegin(), kept->rend());
    if (lines.size() == 1 || lines[0] != lines[1])
        order.push_back(lines[0]);
    return order;
}

}  // namespace

std::vector<QByteArrayView> SplitLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
        const qsizetype lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.sliced(start, lineEnd - start));
        start = end + 1;
    }
    lines.push_back(text.sliced(start));
    return lines;
}

std::optional<std::vector<QByteArrayView>> RemoveConsecutiveDuplicates(
    const std::vector<QByteArrayView>& lines, const std::function<void(int)>& progress)
{
    if (lines.size() < 2)
        return std::nullopt;
    std::vector<QByteArrayView> kept;
    kept.reserve(lines.size() - 1);
    kept.push_back(lines[1]);
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i] != kept.back())
            kept.push_back(lines[i]);
        progress(static_cast<int>(i));
    }
    return kept;
}

void ReadSatnogsCsv(const QString& path, ProgramState& state, TelemetrySink& frontEnd)
{
    ReadSession session(state, frontEnd);
    TelemetrySink& sink = session.Sink();
    sink.SetBusy(true);
    sink.SetProgressVisible(true);
    sink.LogLine(QStringLiteral("file: ") + path);
    sink.ProcessEvents();

    const QByteArray file = ReadCaptureFile(path, sink);
    const std::vector<QByteArrayView> lines = SplitLines(file);
    const int lastLine = static_cast<int>(lines.size()) - 1;
    sink.LogLine(QStringLiteral("records from SatNOGS: %1").arg(lastLine));

    // Duplicate removal does not yield, so only the last counter value could ever be seen;
    // the counter is written now and then and always at the end.
    ReadPacer counterPacer(sink);
    const auto kept = RemoveConsecutiveDuplicates(lines, [&](int i) {
        if (counterPacer.Due() || i == lastLine)
            sink.SetCounterText(QString::number(i));
    });
    const int keptCount = kept ? static_cast<int>(kept->size()) : lastLine;
    sink.LogLine(QStringLiteral("after removing duplicates: %1").arg(keptCount));
    sink.LogLine(QString());

    const std::vector<QByteArrayView> order = DecodingOrder(lines, kept);
    const int total = static_cast<int>(order.size());
    if (total >= 1)
        sink.SetProgressMaximum(total);
    ReserveRecords(state, total);

    ReadPacer pacer(sink);
    for (int done = 0; done < total; ++done) {
        pacer.Step(done);
        TakeInLine(order[static_cast<size_t>(done)], state, sink);
    }
    session.Finish();
}

}  // namespace skarvel
