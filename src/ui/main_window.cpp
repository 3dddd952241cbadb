#include "ui/main_window.h"

#include "core/product.h"
#include "session/session.h"
#include "ui/about_box.h"
#include "ui/channel_chart.h"
#include "ui/chart_interaction.h"
#include "ui/design_units.h"
#include "ui/filled_shape.h"
#include "ui/record_keys.h"
#include "ui/record_navigator.h"
#include "ui/record_view.h"
#include "ui/value_box.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QInputDialog>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <qcustomplot.h>

#include <algorithm>
#include <utility>

namespace skarvel {

namespace {

constexpr int WindowWidthTwips = 11010;
constexpr int WindowHeightTwips = 10320;

// The design's margin of 120 twips, between the window's edge and its controls.
constexpr int Margin = 120 / TwipsPerPixel;
constexpr int RowSpacing = 4;
// In a small window the pages keep the tab row and three rows of the grid, the chart this much.
constexpr int PagesMinimumHeight = 120;
constexpr int ChartMinimumHeight = 220;
// Page Up and Page Down move this many records.
constexpr int RecordPageStep = 10;

// The chart frame's caption is larger than the window's other texts.
constexpr double CaptionPointSize = 9.75;

// Lines appended to the log pane at once; see LogLine.
constexpr qsizetype LogBatchLines = 256;
// The log keeps the newest lines, like a terminal's scrollback: weeks of live frames must not
// grow the program.
constexpr int LogLinesKept = 5000;

const QColor GreyText(128, 128, 128);
const QColor LightGreyText(192, 192, 192);
const QColor IndicatorIdle(192, 192, 192);

// Channel grid: three columns, a row every 240 twips from 480 down.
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
// The widest record position text.
const QString WidestPositionText = QStringLiteral("#32767 / 32767");

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLineEdit* StatusBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

// A page's scroll area asks for room for its whole grid, so the window opens with the grid
// whole; it scrolls only in a smaller window.
class GridScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

}  // namespace

MainWindow::MainWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(u"Form1"_qs);
    setWindowTitle(ProductTitle.toString());

    QFont designFont = font();
    designFont.setPointSizeF(DesignPointSize);
    setFont(designFont);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    BuildMenus();

    // From the top: the live link, the pages, the time stamp row, the chart and the foot row.
    // Only the chart grows with the window; the pages keep the grid's height.
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(Margin, Margin / 2, Margin, Margin / 2);
    rows->setSpacing(RowSpacing);
    rows->addLayout(BuildTopRow());
    rows->addWidget(BuildPages());
    rows->addLayout(BuildTimeRow());
    rows->addWidget(BuildChartFrame(), 1);
    rows->addLayout(BuildFootRow());
    FitGridToTexts();
    TakeDropsOnTheChartOnly();
    // The designed size to begin with, or wider where the grid's texts need it.
    resize(std::max(sizeHint().width(), WindowWidthTwips / TwipsPerPixel),
           WindowHeightTwips / TwipsPerPixel + menuBar()->sizeHint().height());

    // Log lines reach the pane in batches, at the latest at the event loop's next turn:
    // appending one line at a time would cost a long read most of its time.
    logFlush_ = new QTimer(this);
    logFlush_->setSingleShot(true);
    logFlush_->setInterval(0);
    connect(logFlush_, &QTimer::timeout, this, &MainWindow::FlushLog);

    // The live link's controls set it going.
    linkStateTimer_ = new QTimer(this);
    linkStateTimer_->setObjectName(u"Timer1"_qs);

    ProgramState& state = session_.State();
    view_ = std::make_unique<RecordView>(state, channels_.values, receptionTimeLabel_);
    chart_ = std::make_unique<ChannelChart>(plot_, state.tables, barsCheckBox_, timeAxisCheckBox_,
                                            [this](int n) { navigator_->ShowRecordNumber(n); });
    navigator_ = std::make_unique<RecordNavigator>(
        state, RecordNavigator::Widgets{channels_, chartFrame_, recordScrollBar_, positionText_}, *view_, *chart_);
    chartInteraction_ = new ChartInteraction(plot_, *chart_, [this](int n) { navigator_->ShowRecordNumber(n); });
    new RecordKeys(recordScrollBar_, {plot_});
    ConnectHandlers();
    ShowSettings();
}

MainWindow::~MainWindow()
{
    // The chart's mouse handling refers to the chart, which goes before the widgets do.
    delete chartInteraction_;
}

void MainWindow::BuildMenus()
{
    struct MenuItem {
        const char* objectName;
        const char* caption;
        QAction* MenuActions::*action;
    };
    const auto addMenu = [this](const char* title, std::initializer_list<MenuItem> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
        for (const MenuItem& item : items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.objectName));
            menuActions_.*item.action = action;
        }
    };
    addMenu("File",
            {{"MnuOpenKISSFile", "Open KISS File", &MenuActions::openKissFile},
             {"MnuOpenServerLog", "Open SatNOGS CSV", &MenuActions::openSatnogsCsv},
             {"MnuDecodeSingleStr", "decode base64 string", &MenuActions::decodeSingleString},
             {"MnuExit", "Exit", &MenuActions::exit}});
    addMenu("TLM File",
            {{"WriteCSVFile", "Write CSV File", &MenuActions::writeCsvFile},
             {"WriteTLMFile", "Write TLM File", &MenuActions::writeTlmFile},
             {"MnuWriteMagFile", "Write Mag File", &MenuActions::writeMagFile},
             {"WriteTablesCSV", "Write Tables CSV", &MenuActions::writeTablesCsv}});
    QAction* info = menuBar()->addAction(u"Info"_qs);
    info->setObjectName(u"MnuInfo"_qs);
    connect(info, &QAction::triggered, this, &MainWindow::ShowAboutBox);
    connect(menuActions_.exit, &QAction::triggered, this, &QWidget::close);

    // Not in a menu, whose items the design fixes: a shortcut of the whole window.
    auto* goToRecord = new QAction(u"Go to record"_qs, this);
    goToRecord->setObjectName(u"GoToRecord"_qs);
    goToRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    goToRecord->setShortcutContext(Qt::WindowShortcut);
    addAction(goToRecord);
    connect(goToRecord, &QAction::triggered, this, &MainWindow::AskForRecordNumber);
}

QLayout* MainWindow::BuildTopRow()
{
    linkCheckBox_ = new QCheckBox(u"TCP client"_qs);
    linkCheckBox_->setObjectName(u"Check5"_qs);

    linkStateLamp_ = new FilledShape(IndicatorIdle, nullptr);
    linkStateLamp_->setObjectName(u"Shape10"_qs);
    linkStateLamp_->setFixedSize(TwipRect(0, 0, 255, 135).size());

    linkStateLabel_ = new QLabel;
    linkStateLabel_->setObjectName(u"Label2"_qs);
    linkStateLabel_->setMinimumWidth(0);
    linkStateLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetTextColour(linkStateLabel_, GreyText);

    auto* row = new QHBoxLayout;
    row->setSpacing(Margin);
    row->addWidget(linkCheckBox_);
    row->addWidget(linkStateLamp_);
    row->addWidget(linkStateLabel_, 1);
    return row;
}

QWidget* MainWindow::BuildPages()
{
    pages_ = new QTabWidget;
    pages_->setObjectName(u"SSTab1"_qs);
    // As high as the grid and no higher; lower, with scroll bars, in a small window.
    pages_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    pages_->setMinimumHeight(PagesMinimumHeight);

    std::array<QScrollArea*, 2> scrollers{};
    for (const auto& [scroller, title] :
         {std::pair{&scrollers[0], u"Beacon"_qs}, std::pair{&scrollers[1], u"OBC Telemetry"_qs}}) {
        auto* page = new QWidget;
        *scroller = new GridScrollArea(page);
        (*scroller)->setFrameShape(QFrame::NoFrame);
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(*scroller);
        pages_->addTab(page, title);
    }
    // Places on a page were measured from the tab control's corner, tab row included.
    const QPoint pageOrigin(1, pages_->tabBar()->sizeHint().height() + 1);
    grids_ = {BuildChannelGrid(0, FirstObcChannel - 1, pageOrigin),
              BuildChannelGrid(FirstObcChannel, ChannelCount - 1, pageOrigin)};
    for (size_t page = 0; page < grids_.size(); ++page)
        scrollers[page]->setWidget(grids_[page]);

    auto* group = new QButtonGroup(this);
    group->setObjectName(u"Option1"_qs);
    for (int k = 0; k < ChannelCount; ++k)
        group->addButton(channels_.options[k], k);
    channels_.options[0]->setChecked(true);

    auto* infoPage = new QWidget;
    pages_->addTab(infoPage, u"Info"_qs);
    logPane_ = new QPlainTextEdit(infoPage);
    logPane_->setObjectName(u"Text5"_qs);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(DesignPointSize);
    logPane_->setFont(fixed);
    logPane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A log is only appended to; an undo history would keep a second copy of a long read.
    logPane_->setUndoRedoEnabled(false);
    logPane_->setMaximumBlockCount(LogLinesKept);
    logPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The lines that waited while the pane was hidden come in as it is shown.
    logPane_->installEventFilter(this);
    auto* fill = new QVBoxLayout(infoPage);
    fill->setContentsMargins(Margin, Margin, Margin, Margin);
    fill->addWidget(logPane_);
    return pages_;
}

QWidget* MainWindow::BuildChannelGrid(int firstChannel, int lastChannel, QPoint pageOrigin)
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
        if (ChannelCatalogue()[static_cast<size_t>(k)].grey)
            SetTextColour(value, LightGreyText);
        channels_.values[k] = value;

        auto* unit = new QLabel(grid);
        unit->setObjectName(u"Label1_"_qs + index);
        unit->setGeometry(
            TwipRect(UnitLeft + UnitGap + shift, top, UnitWidth, GridControlHeight).translated(-pageOrigin));
        channels_.units[k] = unit;
    }
    return grid;
}

void MainWindow::FitGridToTexts()
{
    // The platform's fonts run wider than the design's: the grid's columns grow until every
    // caption, the widest value texts and every unit fit.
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
    for (QWidget* grid : grids_) {
        QRect extent;
        for (const QWidget* control : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            extent |= control->geometry();
        grid->setFixedSize(extent.right() + 1 + Margin, extent.bottom() + 1 + Margin);
    }
}

void MainWindow::TakeDropsOnTheChartOnly()
{
    // A file dropped on a text box would put its address there, and a report would write it.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget != plot_)
            widget->setAcceptDrops(false);
    }
}

QLayout* MainWindow::BuildTimeRow()
{
    // The address line and the progress bar had no place of their own: they share the row
    // of the time stamp, left of it.
    addressLineLabel_ = new QLabel;
    addressLineLabel_->setObjectName(u"Label5"_qs);

    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(u"ProgressBar1"_qs);
    progressBar_->setFixedSize(TwipRect(0, 0, 2520, 255).size());
    progressBar_->setTextVisible(false);
    progressBar_->hide();

    receptionTimeLabel_ = new QLabel;
    receptionTimeLabel_->setObjectName(u"Label4"_qs);
    receptionTimeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = receptionTimeLabel_->font();
    bold.setBold(true);
    receptionTimeLabel_->setFont(bold);

    auto* row = new QHBoxLayout;
    row->setSpacing(Margin);
    row->addWidget(addressLineLabel_);
    row->addWidget(progressBar_);
    row->addStretch(1);
    row->addWidget(receptionTimeLabel_);
    return row;
}

QWidget* MainWindow::BuildChartFrame()
{
    chartFrame_ = new QGroupBox;
    chartFrame_->setObjectName(u"Frame1"_qs);
    chartFrame_->setMinimumHeight(ChartMinimumHeight);

    // The chart takes its fonts when it is made, so it is made before the frame turns bold.
    plot_ = new QCustomPlot(chartFrame_);
    plot_->setObjectName(u"MSChart1"_qs);
    plot_->setFont(font());
    plot_->setToolTip(u"graphical value"_qs);
    plot_->setMinimumSize(TwipRect(0, 0, 4500, 1500).size());
    plot_->setFocusPolicy(Qt::StrongFocus);

    // What the chart shows, under its right corner; a screenshot leaves the row out.
    chartToggles_ = new QWidget(chartFrame_);
    followCheckBox_ = new QCheckBox(u"follow"_qs, chartToggles_);
    followCheckBox_->setObjectName(u"FollowNewest"_qs);
    followCheckBox_->setToolTip(u"Show each newly received record"_qs);
    timeAxisCheckBox_ = new QCheckBox(u"time axis"_qs, chartToggles_);
    timeAxisCheckBox_->setObjectName(u"TimeAxis"_qs);
    timeAxisCheckBox_->setToolTip(u"Place the records at their reception time (UTC)"_qs);
    barsCheckBox_ = new QCheckBox(u"B"_qs, chartToggles_);
    barsCheckBox_->setObjectName(u"Check1"_qs);
    barsCheckBox_->setChecked(true);
    auto* toggles = new QHBoxLayout(chartToggles_);
    toggles->setContentsMargins(0, 0, 0, 0);
    toggles->setSpacing(Margin * 2);
    toggles->addStretch(1);
    // In the window's font, not in the frame's bold caption.
    QFont plain = font();
    plain.setBold(false);
    chartToggles_->setFont(plain);
    for (QCheckBox* box : {followCheckBox_, timeAxisCheckBox_, barsCheckBox_})
        toggles->addWidget(box);
    QSizePolicy keepRoom = chartToggles_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    chartToggles_->setSizePolicy(keepRoom);

    auto* inside = new QVBoxLayout(chartFrame_);
    inside->setContentsMargins(Margin, Margin, Margin, Margin / 2);
    inside->setSpacing(0);
    inside->addWidget(plot_, 1);
    inside->addWidget(chartToggles_);

    QFont caption = font();
    caption.setBold(true);
    caption.setPointSizeF(CaptionPointSize);
    chartFrame_->setFont(caption);
    return chartFrame_;
}

QLayout* MainWindow::BuildFootRow()
{
    screenshotButton_ = new QPushButton(u"S"_qs);
    screenshotButton_->setObjectName(u"Command1"_qs);
    screenshotButton_->setFixedSize(TwipRect(0, 0, 495, 315).size());
    QSizePolicy keepRoom = screenshotButton_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    screenshotButton_->setSizePolicy(keepRoom);

    statusLine_ = StatusBox("Text4");
    SetTextColour(statusLine_, GreyText);

    positionText_ = StatusBox("Text2");
    positionText_->setAlignment(Qt::AlignRight);
    // "#32767 / 32767" must show whole.
    positionText_->setFixedWidth(
        std::max(TwipRect(0, 0, 1335, 0).width(), WidthForText(positionText_, WidestPositionText)));

    recordScrollBar_ = new QScrollBar(Qt::Horizontal);
    recordScrollBar_->setObjectName(u"HScroll1"_qs);
    recordScrollBar_->setMinimumWidth(TwipRect(0, 0, 1335, 0).width());
    recordScrollBar_->setRange(1, 32767);
    recordScrollBar_->setValue(1);
    recordScrollBar_->setPageStep(RecordPageStep);
    recordScrollBar_->setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout;
    row->setSpacing(Margin);
    row->addWidget(screenshotButton_);
    row->addWidget(statusLine_, 3);
    row->addWidget(positionText_);
    row->addWidget(recordScrollBar_, 1);
    return row;
}

void MainWindow::ConnectHandlers()
{
    auto* group = findChild<QButtonGroup*>(u"Option1"_qs);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int k) { navigator_->ChannelClicked(k, clickModifiers_.testFlag(Qt::ShiftModifier)); });
    connect(recordScrollBar_, &QScrollBar::valueChanged, this, [this] { navigator_->ScrollChanged(); });
    connect(barsCheckBox_, &QCheckBox::clicked, this, [this] { chart_->ChartOneChannel(State().SelectedChannel); });
    // The record the boxes show stays the record shown.
    connect(timeAxisCheckBox_, &QCheckBox::toggled, this, [this] {
        const int shown = recordScrollBar_->value();
        chart_->Redraw();
        navigator_->ShowRecordNumber(shown);
    });
}

bool MainWindow::BarsChosen() const
{
    return barsCheckBox_->isChecked();
}

void MainWindow::ChooseBars(bool bars)
{
    barsCheckBox_->setChecked(bars);
}

bool MainWindow::TimeAxisChosen() const
{
    return timeAxisCheckBox_->isChecked();
}

void MainWindow::ChooseTimeAxis(bool timeAxis)
{
    timeAxisCheckBox_->setChecked(timeAxis);
}

void MainWindow::AskForRecordNumber()
{
    const ProgramState& state = session_.State();
    const int newest = navigator_->ScrollMaximum();
    if (state.tables.Count(ChannelTable(state.SelectedChannel)) == 0) {
        SetStatus(u"There are no records to go to."_qs);
        return;
    }
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(u"GoToRecordDialog"_qs);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"Go to record"_qs);
    dialog->setLabelText(u"Record (1 to %1):"_qs.arg(newest));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(1, newest);
    dialog->setIntValue(recordScrollBar_->value());
    connect(dialog, &QInputDialog::intValueSelected, this, [this](int n) {
        // The table may have shrunk by a fresh load while the dialog stood open.
        if (n <= navigator_->ScrollMaximum())
            navigator_->ShowRecordNumber(n);
    });
    dialog->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == logPane_ && event->type() == QEvent::Show)
        FlushLog();
    auto* option = qobject_cast<QRadioButton*>(watched);
    if (!option)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Whether Shift was held is the click's own state, kept for the Click handler.
        clickModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
    // A right click on an option button selects it and draws the channel's combined chart.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && option->rect().contains(mouse->position().toPoint())) {
            option->setChecked(true);
            navigator_->ChannelClicked(ChannelOf(option), true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

int MainWindow::ChannelOf(const QRadioButton* option) const
{
    return static_cast<int>(std::find(channels_.options.begin(), channels_.options.end(), option)
                            - channels_.options.begin());
}

LiveLinkWidgets MainWindow::LiveLinkControls() const
{
    return {linkCheckBox_, linkStateLamp_, linkStateLabel_, linkStateTimer_};
}

CommandWidgets MainWindow::CommandControls() const
{
    return {channels_, centralWidget(), plot_, chartToggles_, screenshotButton_};
}

void MainWindow::FillChannelCatalogue()
{
    for (int k = 0; k < ChannelCount; ++k) {
        channels_.options[k]->setText(ChannelCaption(k));
        const QString unit = ChannelUnit(k);
        if (!unit.isEmpty())
            channels_.units[k]->setText(unit);
    }
    progressBar_->hide();
}

ProgramState& MainWindow::State()
{
    return session_.State();
}

void MainWindow::ShowSettings()
{
    linkStateLabel_->setText(session_.Settings().StatusCaption);
    screenshotButton_->setVisible(session_.Settings().ScreenshotShown);
}

void MainWindow::ClearRecordView()
{
    view_->Clear();
    addressLineLabel_->clear();
}

void MainWindow::ClearLog()
{
    pendingLog_.clear();
    logPane_->clear();
}

void MainWindow::ShowAboutBox()
{
    if (!aboutBox_)
        aboutBox_ = new AboutBox(this);
    aboutBox_->ShowCentredOn(this);
}

void MainWindow::LogLine(const QString& line)
{
    pendingLog_.append(line);
    // Laying out a line in the pane costs far more than reading its frame, and the pane keeps
    // only its newest lines: while it is hidden the lines wait, the older ones dropped.
    if (pendingLog_.size() >= 2 * LogLinesKept)
        pendingLog_.erase(pendingLog_.begin(), pendingLog_.end() - LogLinesKept);
    if (!logPane_->isVisible())
        return;
    // A long read flushes as it goes, so its yields stay short.
    if (pendingLog_.size() >= LogBatchLines)
        FlushLog();
    else if (!logFlush_->isActive())
        logFlush_->start();
}

void MainWindow::FlushLog()
{
    if (pendingLog_.isEmpty() || !logPane_->isVisible())
        return;
    if (pendingLog_.size() > LogLinesKept)
        pendingLog_.erase(pendingLog_.begin(), pendingLog_.end() - LogLinesKept);
    logPane_->appendPlainText(pendingLog_.join(u'\n'));
    pendingLog_.clear();
}

void MainWindow::SetStatus(const QString& text)
{
    // A text longer than the line shows its start, where the count or the file name stands;
    // the whole of it is the line's tool tip.
    statusLine_->setText(text);
    statusLine_->setCursorPosition(0);
    statusLine_->setToolTip(text);
}

void MainWindow::SetCounterText(const QString& text)
{
    positionText_->setText(text);
}

void MainWindow::SetProgressVisible(bool visible)
{
    progressBar_->setVisible(visible);
}

void MainWindow::SetProgressMaximum(int maximum)
{
    progressBar_->setMaximum(maximum);
}

void MainWindow::SetProgressValue(int value)
{
    progressBar_->setValue(value);
}

void MainWindow::SetBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::ProcessEvents()
{
    FlushLog();
    QCoreApplication::processEvents();
}

void MainWindow::ShowAddressLine(const QString& line)
{
    addressLineLabel_->setText(line);
}

void MainWindow::RecordAppended(TableKind table, int count)
{
    Q_UNUSED(table);
    navigator_->SetScrollMaximum(count);
}

void MainWindow::SelectChannelAndShow(int channel)
{
    channels_.options[channel]->setChecked(true);
    navigator_->ChannelClicked(channel, false);
    navigator_->ScrollChanged();
}

void MainWindow::ShowLiveRecords(int channel)
{
    // Standing on the newest record, or with "follow" ticked, the view goes with each new
    // record; elsewhere it stays on the record the user chose. The chart keeps its zoom and
    // pan, and "follow" moves its span along.
    const bool follow = followCheckBox_->isChecked();
    const bool showNewest = follow || navigator_->StandsOnNewest();
    const int shown = recordScrollBar_->value();
    const TableKind table = ChannelTable(channel);
    if (chart_->Charts(table)) {
        navigator_->SetScrollMaximum(State().tables.Count(table));
        chart_->ShowNewRecords(follow);
    } else {
        SelectChannelAndShow(channel);
    }
    const int newest = navigator_->ScrollMaximum();
    navigator_->ShowRecordNumber(showNewest ? newest : std::min(shown, newest));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever other window is open.
    if (aboutBox_)
        aboutBox_->close();
    event->accept();
    emit Closing();
    QCoreApplication::quit();
}

}  // namespace skarvel
