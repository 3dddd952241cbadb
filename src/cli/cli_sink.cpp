#include "cli/cli_sink.h"

#include <QByteArray>

#include <algorithm>

namespace skarvel {

namespace {

constexpr int BarWidth = 30;

}  // namespace

CliSink::CliSink(std::FILE* log, bool showProgress) : log(log), showProgress(showProgress)
{
}

void CliSink::LogLine(const QString& line)
{
    if (!log)
        return;
    // A log line written over a drawn bar would run into it: clear, write, redraw.
    const bool redraw = progressShown;
    if (redraw)
        ClearProgress();
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), log);
    std::fputc('\n', log);
    if (redraw) {
        std::fflush(log);
        DrawProgress();
    }
}

// A file can vanish between the check before reading and its read: that is an error too.
void CliSink::InputNotRead(const QString& problem)
{
    inputFailed = true;
    const bool redraw = progressShown;
    if (redraw)
        ClearProgress();
    std::fprintf(stderr, "skarvel-cli: %s\n", qPrintable(problem));
    if (redraw)
        DrawProgress();
}

void CliSink::SetProgressVisible(bool visible)
{
    if (!showProgress)
        return;
    if (visible) {
        progressValue = 0;
        DrawProgress();
    }
    else if (progressShown)
        ClearProgress();
}

void CliSink::SetProgressMaximum(int maximum)
{
    progressMaximum = std::max(maximum, 1);
}

void CliSink::SetProgressValue(int value)
{
    progressValue = value;
    if (showProgress && progressShown)
        DrawProgress();
}

void CliSink::DrawProgress()
{
    const int value = std::clamp(progressValue, 0, progressMaximum);
    const int filled = static_cast<int>(static_cast<long long>(BarWidth) * value / progressMaximum);
    const int percent = static_cast<int>(100LL * value / progressMaximum);
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", qPrintable(currentFile), bar.constData(), percent);
    std::fflush(stderr);
    progressShown = true;
}

void CliSink::ClearProgress()
{
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown = false;
}

}  // namespace skarvel
