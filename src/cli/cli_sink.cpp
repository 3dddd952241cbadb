/*
 * Routes the readers' log lines, input errors and progress to the terminal and counts the frames
 * read. The bar is redrawn in place on standard error behind a carriage return, and progressShown_
 * records whether one is on the line, so LogLine and InputNotRead clear it before they write and
 * draw it again afterwards. Through Watch the sink becomes the streams' frame filter, handing each
 * frame to the tally, and their subscriber, counting each record stored.
 */
#include "cli/cli_sink.h"

#include <QByteArray>

#include <algorithm>

namespace skarvel {

namespace {

constexpr int BarWidth = 30;

}  // namespace

CliSink::CliSink(std::FILE* log, bool showProgress, bool dedupe)
    : log_(log), showProgress_(showProgress), tally_(dedupe)
{
}

void CliSink::LogLine(const QString& line)
{
    if (!log_)
        return;
    // A log line written over a drawn bar would run into it: clear, write, redraw.
    const bool redraw = progressShown_;
    if (redraw)
        ClearProgress();
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), log_);
    std::fputc('\n', log_);
    if (redraw) {
        // The log may be a different stream from standard error, buffered on its own; flushing it
        // before the redraw makes the line appear above the bar rather than after it.
        std::fflush(log_);
        DrawProgress();
    }
}

// A file can vanish between the check before reading and its read: that is an error too.
void CliSink::InputNotRead(const QString& problem)
{
    inputFailed_ = true;
    const bool redraw = progressShown_;
    if (redraw)
        ClearProgress();
    std::fprintf(stderr, "skarvel-cli: %s\n", qPrintable(problem));
    if (redraw)
        DrawProgress();
}

void CliSink::SetProgressVisible(bool visible)
{
    if (!showProgress_)
        return;
    if (visible) {
        // Showing the bar restarts it at zero.
        progressValue_ = 0;
        DrawProgress();
    } else if (progressShown_)
        ClearProgress();
}

void CliSink::SetProgressMaximum(int maximum)
{
    // A maximum of zero or below is taken as 1, so the divisions in DrawProgress never divide by
    // zero.
    progressMaximum_ = std::max(maximum, 1);
}

void CliSink::SetProgressValue(int value)
{
    progressValue_ = value;
    if (showProgress_ && progressShown_)
        DrawProgress();
}

void CliSink::Watch(RecordStreams& streams)
{
    streams.SetFilter(this);
    streams.Subscribe(static_cast<FrameSubscriber&>(*this));
}

bool CliSink::Admits(QByteArrayView identity, UtcMilliseconds time, std::optional<TableKind> table)
{
    return tally_.Take(identity, table, time);
}

void CliSink::FrameDecoded(const DecodedFrame& decoded)
{
    // Only stored frames count as appended, so the tally's decoded minus appended gives the frames
    // a full table refused.
    if (decoded.outcome == StoreOutcome::Stored)
        tally_.RecordAppended(*decoded.record.table);
}

void CliSink::DrawProgress()
{
    // Clamping keeps the bar within its width: value 250 of maximum 200 draws all 30 marks and
    // 100%.
    const int value = std::clamp(progressValue_, 0, progressMaximum_);
    // The product is taken in long long so it cannot overflow int; value 50 of 200 gives 30 * 50 /
    // 200 = 7 marks and 25%.
    const int filled = static_cast<int>(static_cast<long long>(BarWidth) * value / progressMaximum_);
    const int percent = static_cast<int>(100LL * value / progressMaximum_);
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", qPrintable(currentFile_), bar.constData(), percent);
    std::fflush(stderr);
    progressShown_ = true;
}

void CliSink::ClearProgress()
{
    // The carriage return goes back to the line's start and the ANSI sequence ESC [K erases to its
    // end.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

}  // namespace skarvel
