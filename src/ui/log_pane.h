#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QTimer;

namespace skarvel {

// The log (Text5 on the page "Info"). Lines reach it in batches; while its page is hidden they
// wait, and it keeps only the newest lines, like a terminal's scrollback.
class LogPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);

    void Append(const QString& line);
    // The lines that wait, into the pane, if it shows.
    void Flush();
    // The pane's lines and those that wait.
    void ClearLines();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList pending_;
    QTimer* flush_ = nullptr;
};

}  // namespace skarvel
