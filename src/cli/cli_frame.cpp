/*
 * Decodes a frame's text given on the command line, or, when the text is "-", one frame per line
 * of standard input. Each decoded frame is printed as lines of caption, value and unit.
 * FramePrinter holds the run's state: whether a block has been printed, for the blank line between
 * blocks; whether standard output still takes writes; and the exit status. The status turns to 1
 * on any refusal or failed write, while later lines are still processed.
 */
#include "cli/cli_frame.h"

#include "cli/bounded_lines.h"
#include "session/one_frame.h"
#include "session/output_file.h"
#include "session/session.h"
#include "session/value_texts.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace skarvel {

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

// The hex of the longest frame the live link takes, a blank after every byte: a longer line
// holds no frame, and is not kept.
constexpr qsizetype LongestFrameLine = 3 * MaxKissFrameBytes;

void ReportError(const QString& message)
{
    std::fprintf(stderr, "skarvel-cli: %s\n", qPrintable(message));
}

QString ChannelLine(int channel, const QString& value)
{
    const QString unit = ChannelUnit(channel);
    const QString line = ChannelCaption(channel) + QStringLiteral(": ") + value;
    return unit.isEmpty() ? line : line + u' ' + unit;
}

// Decodes and prints one text; where names it in a refusal ("line 3: "), if at all.
class FramePrinter {
public:
    explicit FramePrinter(const QLocale& locale) : locale_(locale) {}

    void Print(QStringView text, const QString& where)
    {
        const OneFrame frame = DecodeOneFrame(text);
        if (!frame.table) {
            Refuse(where + frame.message);
            return;
        }
        // A blank line separates the blocks, but none comes before the first.
        QString block = printed_ ? QStringLiteral("\n") : QString();
        block += FrameLines(frame, locale_).join(u'\n') + u'\n';
        printed_ = true;
        const QString problem = WriteCliOutput(QStringLiteral("-"), block.toStdString());
        // After a failed write, Writable() turns false, so the reading loop stops instead of
        // decoding lines that cannot be printed.
        if (!problem.isEmpty()) {
            ReportError(problem);
            status_ = Failure;
            writable_ = false;
        }
    }

    void Refuse(const QString& message)
    {
        ReportError(message);
        status_ = Failure;
    }

    bool Writable() const { return writable_; }
    int Status() const { return status_; }

private:
    const QLocale& locale_;
    bool printed_ = false;
    bool writable_ = true;
    int status_ = Success;
};

}  // namespace

QStringList FrameLines(const OneFrame& frame, const QLocale& locale)
{
    const auto valueText = [&](int k) { return ValueBoxText(k, frame.values[static_cast<size_t>(k)], locale); };
    QStringList lines;
    // Beacon frames show channel 0 up to the one before FirstObcChannel. OBC frames start with the
    // onboard time line, then show the channels after OnboardTimeChannel up to the last.
    int first = 0;
    int last = FirstObcChannel - 1;
    if (frame.table == TableKind::Obc) {
        lines << OnboardTimeText(valueText(OnboardTimeChannel), locale);
        first = OnboardTimeChannel + 1;
        last = ChannelCount - 1;
    }
    for (int k = first; k <= last; ++k)
        lines << ChannelLine(k, valueText(k));
    return lines;
}

int RunFrameDecoding(const QString& text, const QLocale& locale)
{
    FramePrinter printer(locale);
    // Any text other than "-" is decoded as a single frame, with no line prefix in a refusal.
    if (text != QStringLiteral("-")) {
        printer.Print(text, {});
        return printer.Status();
    }
    BoundedLines lines(STDIN_FILENO, LongestFrameLine);
    // The loop ends at the end of the input or once output fails. A refused line sets the status,
    // but reading goes on.
    while (printer.Writable() && lines.Next()) {
        const QString where = QStringLiteral("line %1: ").arg(lines.Number());
        if (lines.TooLong()) {
            printer.Refuse(where
                           + QStringLiteral("longer than %1 characters, which no frame's text is; skipped.")
                                 .arg(LongestFrameLine));
            continue;
        }
        const std::string& line = lines.Text();
        const QString lineText = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        // Empty and whitespace-only lines are skipped without a refusal, though they still count
        // in the line numbers.
        if (!lineText.trimmed().isEmpty())
            printer.Print(lineText, where);
    }
    return printer.Status();
}

}  // namespace skarvel
