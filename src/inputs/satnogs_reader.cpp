#include "inputs/satnogs_reader.h"

#include "core/feedback.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/program_state.h"
#include "inputs/backward_lines.h"
#include "inputs/delimited_runs.h"
#include "inputs/frame_key.h"
#include "inputs/read_pacer.h"
#include "inputs/read_target.h"
#include "inputs/satnogs_line.h"
#include "inputs/storing_target.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace skarvel {

namespace {

// The frame of a line's hex digits, written into bytes.
QByteArrayView FrameBytesOfHex(QByteArrayView hex, QByteArray& bytes)
{
    bytes.resize((hex.size() + 1) / 2);
    char* const out = bytes.data();
    DecodeHexPairs(hex, out);
    if (hex.size() % 2 != 0)
        out[hex.size() / 2] = LoneDigitByte(hex.back());
    return bytes;
}

// The line a line is compared with, kept while the reader reads on: its text, or what stands
// for a line longer than the reader holds. A line equal to it need not be kept again, so a run
// of repeats costs no copies.
class KeptLine {
public:
    // Whether the line (its text, or longLine when it is too long to hold) is the one kept.
    bool Holds(QByteArrayView text, const LongSatnogsLine* longLine) const
    {
        if (longLine || longLine_)
            return longLine && longLine_ && longLine->SameAs(*longLine_);
        return text == QByteArrayView(text_);
    }

    void Keep(QByteArrayView text, std::optional<LongSatnogsLine>&& longLine)
    {
        longLine_ = std::move(longLine);
        // Neither resized nor written to without need: an array that holds nothing is not
        // allocated, and either would allocate it for every empty line.
        if (text_.size() != text.size())
            text_.resize(text.size());
        if (!text.isEmpty())
            std::copy_n(text.data(), text.size(), text_.data());
    }

private:
    QByteArray text_;
    std::optional<LongSatnogsLine> longLine_;
};

// Where a line stands and, when held, its text: a run of the file between two LFs without the CR
// of its line end.
struct LineAt {
    qint64 start = 0;
    qint64 end = 0;
    bool held = false;
    QByteArrayView text;
};

// The line of a run; nullopt when the file failed on the way.
std::optional<LineAt> LineOfRun(PieceRead& file, const DelimitedRuns::Run& run)
{
    LineAt line{run.start, run.end, run.held, run.bytes};
    if (run.delimited && line.end > line.start) {
        char last = 0;
        if (line.held)
            last = line.text.back();
        else if (file.Read(line.end - 1, std::span<char>(&last, 1)).isEmpty())
            return std::nullopt;
        if (last == '\r') {
            --line.end;
            if (line.held)
                line.text.chop(1);
        }
    }
    // Held by its text alone, as the lines read from the end are.
    line.held = line.held && line.text.size() <= LongestSatnogsLineHeld;
    return line;
}

// What a line too long to hold leaves, read again a piece at a time; false when the file failed
// on the way.
bool ReadLongLine(PieceRead& file, const LineAt& line, qsizetype pieceBytes, std::optional<LongSatnogsLine>& longLine)
{
    LongSatnogsLine& taken = longLine.emplace();
    // A buffer of its own: the pieces around the line stay where they are.
    QByteArray buffer(static_cast<qsizetype>(std::min<qint64>(pieceBytes, line.end - line.start)), Qt::Uninitialized);
    if (!file.ReadEach(line.start, line.end, std::span<char>(buffer.data(), buffer.size()),
                       [&](QByteArrayView piece) { taken.Add(piece); }))
        return false;
    taken.Finish();
    return true;
}

// What the first pass over the lines finds: for the log and the progress bar only, since the
// file may be another by the second pass.
struct LineCounts {
    int lastLine = -1;              // the number of LFs; -1 for an empty file
    int kept = -1;                  // lines 1 to the last without a repeat of the line before them
    bool firstLineDecoded = false;  // unless the second line repeats it
};

// Counts the lines kept after duplicate removal, writing the line number reached into the
// counter now and then and at the end. A change of the file ends the count.
LineCounts CountLines(PieceRead& file, std::span<char> buffer, Feedback& sink)
{
    LineCounts counts;
    if (file.Size() == 0)
        return counts;
    const auto pieceBytes = static_cast<qsizetype>(buffer.size());
    DelimitedRuns runs(file, '\n', LongestSatnogsLineHeld + 1, buffer);
    DelimitedRuns::Run run;
    KeptLine before;
    std::optional<LongSatnogsLine> longLine;
    ReadPacer pacer(sink);
    int kept = 0;
    int counterShown = -1;
    counts.firstLineDecoded = true;
    for (int i = 0; runs.Next(run); ++i) {
        const std::optional<LineAt> line = LineOfRun(file, run);
        longLine.reset();
        if (!line || (!line->held && !ReadLongLine(file, *line, pieceBytes, longLine)))
            break;
        counts.lastLine = i;
        const bool repeat = i >= 1 && before.Holds(line->text, longLine ? &*longLine : nullptr);
        if (!repeat)
            before.Keep(line->text, std::move(longLine));
        if (i == 1)
            counts.firstLineDecoded = !repeat;
        if (i == 1 || (i >= 2 && !repeat))
            ++kept;
        if (i >= 2 && pacer.Due()) {
            sink.SetCounterText(QString::number(i));
            counterShown = i;
        }
    }
    counts.kept = counts.lastLine < 1 ? counts.lastLine : kept;
    if (counts.lastLine >= 2 && counterShown != counts.lastLine) {
        sink.SetCounterText(QString::number(counts.lastLine));
    }
    return counts;
}

// Decodes each line that does not repeat the line after it, last line first: one line of each
// run of repeats, wherever the run stands. Exports carry no header line, so the first line is a
// frame too; a header line, where there is one, passes neither frame test. How many of the lines
// decoded were frame lines.
int DecodeLastLineFirst(PieceRead& file, std::span<char> buffer, const QString& path, FrameStamp& lastStamp,
                        ReadTarget& target)
{
    const auto pieceBytes = static_cast<qsizetype>(buffer.size());
    BackwardLines lines(file, LongestSatnogsLineHeld, buffer);
    BackwardLines::Line at;
    KeptLine after;  // the line decoded last
    std::optional<LongSatnogsLine> longLine;
    ReadPacer pacer(target);
    QByteArray key;
    QByteArray bytes;  // the frame of the line
    FrameStamp stamp = lastStamp;
    int done = 0;
    int frameLines = 0;
    for (bool last = true; !target.Stopped() && lines.Previous(at); last = false) {
        longLine.reset();
        if (!at.held && !ReadLongLine(file, {at.start, at.end, at.held, at.bytes}, pieceBytes, longLine))
            break;
        if (!last && after.Holds(at.bytes, longLine ? &*longLine : nullptr))
            continue;
        pacer.Step(done++);
        Frame frame;
        QByteArrayView readBytes;
        if (longLine) {
            frameLines += longLine->IsFrameLine() ? 1 : 0;
            TakeLineStamp(longLine->Start(), stamp);
            frame.ax25 = longLine->Ax25Head();
            frame.hexText = longLine->HeaderFound();
            readBytes = longLine->ReadBytes(key);
        } else {
            frameLines += IsSatnogsFrameLine(at.bytes) ? 1 : 0;
            TakeLineStamp(at.bytes, stamp);
            // The frame tests look for the headers in the digits as written.
            const QByteArrayView hex = at.bytes.size() > HexStart ? at.bytes.sliced(HexStart) : QByteArrayView();
            frame.ax25 = FrameBytesOfHex(hex, bytes);
            frame.hexText = hex;
            readBytes = FrameReadBytes(frame.ax25, key);
        }
        frame.time = stamp.time;
        frame.stamp = stamp.text;
        frame.source = path;
        target.TakeFrame(frame, readBytes, DecodeFrame(frame), false);
        after.Keep(at.bytes, std::move(longLine));
    }
    lastStamp = std::move(stamp);
    return frameLines;
}

}  // namespace

ReadOutcome ReadSatnogsCsv(const QString& path, FrameStamp& stamp, ReadTarget& target, qsizetype pieceBytes)
{
    Feedback& sink = target;
    sink.SetBusy(true);
    sink.SetProgressVisible(true);
    sink.LogLine(QStringLiteral("file: ") + path);

    PieceRead file;
    const QString notOpened = file.Open(path, target.FileLimit());
    if (!notOpened.isEmpty())
        sink.InputNotRead(notOpened);
    // One buffer for both passes.
    QByteArray buffer(pieceBytes, Qt::Uninitialized);
    const std::span<char> pieces(buffer.data(), buffer.size());
    const LineCounts counts = CountLines(file, pieces, sink);
    sink.LogLine(QStringLiteral("records from SatNOGS: %1").arg(counts.lastLine));
    sink.LogLine(QStringLiteral("after removing duplicates: %1").arg(counts.kept));
    sink.LogLine(QString());

    const int total = (counts.lastLine >= 1 ? counts.kept : 0) + (counts.firstLineDecoded ? 1 : 0);
    if (total >= 1)
        sink.SetProgressMaximum(total);
    target.ReserveRecords(total);
    const int frameLines =
        file.Size() > 0 && !file.Failed() ? DecodeLastLineFirst(file, pieces, path, stamp, target) : 0;
    const QString problem = notOpened.isEmpty() ? file.Problem() : notOpened;
    if (notOpened.isEmpty() && !problem.isEmpty())
        sink.InputNotRead(problem);
    return OutcomeOf(problem, file.Size(), frameLines);
}

ReadOutcome ReadSatnogsCsv(const QString& path, ProgramState& state, Feedback& sink, qsizetype pieceBytes)
{
    return ReadIntoState(ReadSatnogsCsv, path, state, sink, pieceBytes);
}

}  // namespace skarvel
