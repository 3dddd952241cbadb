#include "ui/value_box.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace skarvel {

namespace {

// A line edit keeps this much room on either side of its text, inside its contents.
constexpr int LineEditTextMargin = 2;

QStyleOptionFrame FrameOption(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

int Margins(const QLineEdit* box)
{
    const QMargins text = box->textMargins();
    return text.left() + text.right() + 2 * LineEditTextMargin;
}

}  // namespace

int TextRoom(const QLineEdit* box)
{
    const QStyleOptionFrame option = FrameOption(box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return contents.width() - Margins(box);
}

int WidthForText(const QLineEdit* box, const QString& text)
{
    // The frame takes the same on every width, so it is what the whole box leaves over.
    const int frame = box->width() - TextRoom(box);
    // One pixel more: the text cursor stands after the last character.
    return box->fontMetrics().horizontalAdvance(text) + frame + 1;
}

void ShowWholeText(QLineEdit* box, const QString& text, const QFont& designFont)
{
    const int room = TextRoom(box) - 1;
    const int needed = QFontMetrics(designFont).horizontalAdvance(text);
    QFont font = designFont;
    if (needed > room && needed > 0) {
        // Point sizes do not scale advances exactly: step down until the text fits.
        qreal size = designFont.pointSizeF() * room / needed;
        font.setPointSizeF(std::max<qreal>(size, 1));
        while (size > 1 && QFontMetrics(font).horizontalAdvance(text) > room) {
            size *= 0.95;
            font.setPointSizeF(size);
        }
    }
    if (box->font() != font)
        box->setFont(font);
    box->setToolTip(font == designFont ? QString() : text);
    box->setText(text);
    box->setCursorPosition(0);
}

}  // namespace skarvel
