/*
 * A separate window that decodes one base64 OBC record through the session model. Decode passes
 * the text, together with a callback that asks whether to replace the OBC records already held. It
 * shows the model's message under the text box. On success it selects the onboard time channel,
 * rewrites the log from the boxes' texts and closes. Questions go through the injected runner, so
 * tests need not wait.
 */
#include "ui/single_string_window.h"

#include "core/channel_catalogue.h"
#include "core/feedback.h"
#include "session/session.h"
#include "ui/command_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skarvel {

namespace {

constexpr double TextPointSize = 8.25;
// Room for the 124 characters of a record's text in the fixed-pitch font.
constexpr int TextColumns = 128;

}  // namespace

// Qt::Window makes the widget a top-level window even though it has a parent.
SingleStringWindow::SingleStringWindow(CommandWindow& window, MessageBoxRunner runMessageBox, QWidget* parent)
    : QWidget(parent, Qt::Window),
      window_(window),
      runMessageBox_(std::move(runMessageBox)),
      recordText_(new QLineEdit(this)),
      message_(new QLabel(this)),
      decodeButton_(new QPushButton(QStringLiteral("Decode"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Decode a BASE64 string"));
    // Closing the window then deletes it, so each decode starts from a new window.
    setAttribute(Qt::WA_DeleteOnClose);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(TextPointSize);
    recordText_->setObjectName(QStringLiteral("Text1"));
    recordText_->setFont(fixed);
    // The minimum width is 128 advances of 'M'; in a fixed-pitch font every character is equally
    // wide.
    recordText_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(TextColumns, u'M')));

    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);

    decodeButton_->setObjectName(QStringLiteral("Command1"));
    QFont bold = decodeButton_->font();
    bold.setBold(true);
    decodeButton_->setFont(bold);

    auto* foot = new QHBoxLayout;
    foot->addWidget(message_, 1);
    foot->addWidget(decodeButton_, 0, Qt::AlignRight | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recordText_);
    layout->addLayout(foot);

    connect(decodeButton_, &QPushButton::clicked, this, &SingleStringWindow::Decode);
}

void SingleStringWindow::Decode()
{
    Feedback& sink = window_.Sink();
    const QString text = recordText_->text();
    const std::optional<SingleStringResult> result =
        window_.Model().DecodeSingleString(text, sink, [this](int records) { return MayReplace(records); });
    // An empty result leaves both the message and the window as they were.
    if (!result)
        return;
    message_->setText(result->Message);
    if (!result->Ok)
        return;
    // The channel is shown before the log lines are built, because those lines take the texts the
    // value boxes show after this step.
    window_.ShowChannel(OnboardTimeChannel);
    // The lines take the values as the value boxes now show them.
    const QStringList lines = SingleStringLogLines(text, window_.ShownTexts(), QLocale());
    window_.ClearLog();
    for (const QString& line : lines)
        sink.LogLine(line);
    // Because of the delete-on-close attribute, closing here deletes the window, so nothing may
    // touch its members after this call.
    close();
}

bool SingleStringWindow::MayReplace(int records)
{
    const QString text = QStringLiteral("Replace the %1 OBC %2 in the table with the decoded record?")
                             .arg(records)
                             .arg(records == 1 ? u"record"_qs : u"records"_qs);
    QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so pressing Enter does not replace the table.
    box.setDefaultButton(QMessageBox::No);
    runMessageBox_(box);
    // A box closed without the Yes button, for example by Escape, counts as a refusal.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

}  // namespace skarvel
