#include "ui/log_pane.h"

#include "ui/design_units.h"

#include <QFontDatabase>
#include <QTimer>

namespace skarvel {

namespace {

// Lines appended to the pane at once; see Append.
constexpr qsizetype BatchLines = 256;
// Weeks of live frames must not grow the program.
constexpr int LinesKept = 5000;

}  // namespace

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(u"Text5"_qs);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(DesignPointSize);
    setFont(fixed);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A log is only appended to; an undo history would keep a second copy of a long read.
    setUndoRedoEnabled(false);
    setMaximumBlockCount(LinesKept);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Lines reach the pane at the latest at the event loop's next turn: appending one line at
    // a time would cost a long read most of its time.
    flush_ = new QTimer(this);
    flush_->setSingleShot(true);
    flush_->setInterval(0);
    connect(flush_, &QTimer::timeout, this, &LogPane::Flush);
}

void LogPane::Append(const QString& line)
{
    pending_.append(line);
    // Laying out a line costs far more than reading its frame, and the pane keeps only its
    // newest lines: while it is hidden the lines wait, the older ones dropped.
    if (pending_.size() >= 2 * LinesKept)
        pending_.erase(pending_.begin(), pending_.end() - LinesKept);
    if (!isVisible())
        return;
    // A long read flushes as it goes, so no batch of it waits on a whole file's lines.
    if (pending_.size() >= BatchLines)
        Flush();
    else if (!flush_->isActive())
        flush_->start();
}

void LogPane::Flush()
{
    if (pending_.isEmpty() || !isVisible())
        return;
    if (pending_.size() > LinesKept)
        pending_.erase(pending_.begin(), pending_.end() - LinesKept);
    appendPlainText(pending_.join(u'\n'));
    pending_.clear();
}

void LogPane::ClearLines()
{
    pending_.clear();
    clear();
}

void LogPane::showEvent(QShowEvent* event)
{
    // The lines that waited while the pane was hidden come in as it is shown.
    Flush();
    QPlainTextEdit::showEvent(event);
}

}  // namespace skarvel
