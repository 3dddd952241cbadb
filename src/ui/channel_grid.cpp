#include "ui/channel_grid.h"

#include "ui/box_colours.h"
#include "ui/design_units.h"
#include "ui/value_box.h"

#include <QButtonGroup>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

namespace skarvel {

namespace {

const QColor LightGreyText(192, 192, 192);

// Three columns, a row every 240 twips from 480 down.
constexpr int GridTop = 480;
constexpr int GridRowPitch = 240;
constexpr int GridColumnPitch = 3480;
constexpr int OptionLeft = 120;
constexpr int ValueLeft = 2040;
constexpr int UnitLeft = 2880;
// The controls of a row are cut to the row pitch so neighbouring rows do not overlap, and
// an option button reaches to its value box so the longest captions fit, and a value box
// almost to its unit label, which moves right by a few pixels, so seven-digit counters fit.
constexpr int GridControlHeight = GridRowPitch;
constexpr int OptionWidth = ValueLeft - OptionLeft - TwipsPerPixel;
constexpr int ValueWidth = UnitLeft - ValueLeft - TwipsPerPixel;
constexpr int UnitGap = 4 * TwipsPerPixel;
constexpr int UnitWidth = 495;

// The widest texts the decoders give a value box: a ten-digit count (the on-board time, the
// uptimes) and a two-decimal reading with sign and five whole digits.
const QStringList WidestValueTexts = {QStringLiteral("4294967295"), QStringLiteral("-22753.82")};

}  // namespace

ChannelGrid::ChannelGrid(QPoint pageOrigin, QObject* parent) : QObject(parent)
{
    pages_ = {BuildPage(0, FirstObcChannel - 1, pageOrigin), BuildPage(FirstObcChannel, ChannelCount - 1, pageOrigin)};

    auto* group = new QButtonGroup(this);
    group->setObjectName(u"Option1"_qs);
    for (int k = 0; k < ChannelCount; ++k)
        group->addButton(channels_.options[k], k);
    channels_.options[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int k) { emit ChannelChosen(k, clickModifiers_.testFlag(Qt::ShiftModifier)); });
}

QWidget* ChannelGrid::BuildPage(int firstChannel, int lastChannel, QPoint pageOrigin)
{
    auto* grid = new QWidget;
    for (int k = firstChannel; k <= lastChannel; ++k) {
        const int row = (k - firstChannel) / 3;
        const int column = (k - firstChannel) % 3;
        const int top = GridTop + row * GridRowPitch;
        const int shift = column * GridColumnPitch;
        const QString index = QString::number(k);

        auto* option = new QRadioButton(grid);
        option->setObjectName(u"Option1_"_qs + index);
        option->setGeometry(TwipRect(OptionLeft + shift, top, OptionWidth, GridControlHeight).translated(-pageOrigin));
        option->installEventFilter(this);
        channels_.options[k] = option;

        auto* value = new QLineEdit(grid);
        value->setObjectName(u"Text1_"_qs + index);
        value->setGeometry(TwipRect(ValueLeft + shift, top, ValueWidth, GridControlHeight).translated(-pageOrigin));
        // The boxes keep the design's light background in a dark desktop theme too, so their
        // text colour is set with it.
        QPalette palette = value->palette();
        palette.setColor(QPalette::Base, PlainBackground);
        palette.setColor(QPalette::Text, ChannelCatalogue()[static_cast<size_t>(k)].grey ? LightGreyText : BoxText);
        value->setPalette(palette);
        channels_.values[k] = value;

        auto* unit = new QLabel(grid);
        unit->setObjectName(u"Label1_"_qs + index);
        unit->setGeometry(
            TwipRect(UnitLeft + UnitGap + shift, top, UnitWidth, GridControlHeight).translated(-pageOrigin));
        channels_.units[k] = unit;
    }
    return grid;
}

void ChannelGrid::FitToTexts()
{
    int optionWidth = OptionWidth / TwipsPerPixel;
    int valueWidth = ValueWidth / TwipsPerPixel;
    int unitWidth = UnitWidth / TwipsPerPixel;
    // The captions and units are written later; they are measured in controls like theirs.
    QRadioButton caption;
    caption.setFont(channels_.options[0]->font());
    QLabel unit;
    unit.setFont(channels_.units[0]->font());
    for (int k = 0; k < ChannelCount; ++k) {
        caption.setText(ChannelCaption(k));
        optionWidth = std::max(optionWidth, caption.sizeHint().width());
        unit.setText(ChannelUnit(k));
        unitWidth = std::max(unitWidth, unit.sizeHint().width());
    }
    for (const QString& text : WidestValueTexts)
        valueWidth = std::max(valueWidth, WidthForText(channels_.values[0], text));

    const int gap = UnitGap / TwipsPerPixel;
    const int designPitch = GridColumnPitch / TwipsPerPixel;
    const int pitch = std::max(designPitch, optionWidth + 1 + valueWidth + gap + unitWidth + gap);
    for (int k = 0; k < ChannelCount; ++k) {
        const int column = (k < FirstObcChannel ? k : k - FirstObcChannel) % 3;
        const int left = channels_.options[k]->x() - column * designPitch + column * pitch;
        const int top = channels_.options[k]->y();
        const int height = channels_.options[k]->height();
        channels_.options[k]->setGeometry(left, top, optionWidth, height);
        const int valueLeft = left + optionWidth + 1;
        // Words ("Real Time Kinematic") rather than numbers, and no unit: the box takes the
        // unit label's place too.
        const bool wordsBox = ChannelCatalogue()[static_cast<size_t>(k)].format == ValueFormat::FixQuality;
        channels_.values[k]->setGeometry(valueLeft, top, wordsBox ? valueWidth + gap + unitWidth : valueWidth, height);
        channels_.units[k]->setGeometry(valueLeft + valueWidth + gap, top, unitWidth, height);
        // Its empty unit label stands under the wider box.
        channels_.units[k]->setHidden(wordsBox);
    }

    // Each grid is as large as its controls and a margin; the pages ask for the larger.
    for (QWidget* grid : pages_) {
        QRect extent;
        for (const QWidget* control : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            extent |= control->geometry();
        grid->setFixedSize(extent.right() + 1 + DesignMargin, extent.bottom() + 1 + DesignMargin);
    }
}

void ChannelGrid::FillCaptions()
{
    for (int k = 0; k < ChannelCount; ++k) {
        channels_.options[k]->setText(ChannelCaption(k));
        const QString unit = ChannelUnit(k);
        if (!unit.isEmpty())
            channels_.units[k]->setText(unit);
    }
}

void ChannelGrid::Tick(int channel)
{
    channels_.options[channel]->setChecked(true);
}

bool ChannelGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* option = qobject_cast<QRadioButton*>(watched);
    if (!option)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Whether Shift was held is the click's own state, kept for the click's handler.
        clickModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
    // A right click on an option button selects it and asks for the channel's combined chart.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && option->rect().contains(mouse->position().toPoint())) {
            option->setChecked(true);
            emit ChannelChosen(ChannelOf(option), true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int ChannelGrid::ChannelOf(const QRadioButton* option) const
{
    return static_cast<int>(std::find(channels_.options.begin(), channels_.options.end(), option)
                            - channels_.options.begin());
}

}  // namespace skarvel
