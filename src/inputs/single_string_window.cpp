/*
 * Builds the non-modal window that decodes one base64 OBC record typed into its text box. The
 * constructor lays out a fixed-pitch text box, a word-wrapped message label and a bold Decode
 * button wired to Command1Clicked. The handler runs the decode through the input window's gate and
 * shows the decoder's message. Only on success does it select the onboard time channel, rewrite
 * the log from the shown values and close the window.
 */
#include "inputs/single_string_window.h"

#include "core/telemetry_sink.h"
#include "inputs/command_gate.h"
#include "inputs/input_window.h"
#include "inputs/single_string_decode.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skarvel {

namespace {

constexpr double TextPointSize = 8.25;
constexpr int OnboardTimeChannel = 29;
// Room for the 124 characters of a record's text in the fixed-pitch font.
constexpr int TextColumns = 128;

}  // namespace

Form2::Form2(InputWindow& window, QWidget* parent)
    : QWidget(parent, Qt::Window),
      window_(window),
      text1_(new QLineEdit(this)),
      message_(new QLabel(this)),
      command1_(new QPushButton(QStringLiteral("Decode"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Decode a BASE64 string"));
    setAttribute(Qt::WA_DeleteOnClose);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(TextPointSize);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(fixed);
    // In a fixed-pitch font every glyph is equally wide, so 128 'M's give the width of 128
    // characters.
    text1_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(TextColumns, u'M')));

    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);

    command1_->setObjectName(QStringLiteral("Command1"));
    QFont bold = command1_->font();
    bold.setBold(true);
    command1_->setFont(bold);

    auto* foot = new QHBoxLayout;
    foot->addWidget(message_, 1);
    foot->addWidget(command1_, 0, Qt::AlignRight | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1_);
    layout->addLayout(foot);

    connect(command1_, &QPushButton::clicked, this, &Form2::Command1Clicked);
}

void Form2::Command1Clicked()
{
    TelemetrySink& sink = window_.Sink();
    const QString text = text1_->text();
    bool decoded = false;
    // decoded stays false when the gate does not run the decode, so the window stays open.
    window_.Gate().Pass(sink, [&] {
        const SingleStringResult result = DecodeSingleString(text, window_.State());
        message_->setText(result.Message);
        decoded = result.Ok;
    });
    if (!decoded)
        return;
    sink.SelectChannelAndShow(OnboardTimeChannel);
    // The lines take the values as the value boxes now show them.
    const QStringList lines = SingleStringLogLines(text, window_.ShownTexts(), QLocale());
    // The lines are built before the log is cleared, so they read the values as decoded.
    window_.ClearLog();
    for (const QString& line : lines)
        sink.LogLine(line);
    // With WA_DeleteOnClose set, close deletes the window, so nothing may touch its members after
    // this.
    close();
}

}  // namespace skarvel
