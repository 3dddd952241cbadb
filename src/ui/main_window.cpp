#include "ui/main_window.h"

#include "core/product.h"
#include "session/session.h"
#include "ui/about_box.h"
#include "ui/channel_chart.h"
#include "ui/chart_interaction.h"
#include "ui/design_units.h"
#include "ui/filled_shape.h"
#include "ui/record_navigator.h"
#include "ui/record_view.h"
#include "ui/value_box.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <qcustomplot.h>

#include <algorithm>

namespace skarvel {

namespace {

constexpr int WindowWidthTwips = 11010;
constexpr int WindowHeightTwips = 10320;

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

QLineEdit* StatusBox(const char* name, QWidget* parent, QRect place)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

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
    BuildTopRow(central);
    BuildTabs(central);
    BuildChartFrame(central);
    BuildFootRow(central);
    FitGridToTexts();
    FitPositionText();
    central->setFixedSize(WindowWidthTwips / TwipsPerPixel + extraWidth_, WindowHeightTwips / TwipsPerPixel);
    TakeDropsOnTheChartOnly();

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
    chart_ = std::make_unique<ChannelChart>(plot_, state.tables, barsCheckBox_,
                                            [this](int n) { navigator_->ShowRecordNumber(n); });
    navigator_ = std::make_unique<RecordNavigator>(
        state, RecordNavigator::Widgets{channels_, chartFrame_, recordScrollBar_, positionText_}, *view_, *chart_);
    chartInteraction_ = new ChartInteraction(plot_, *chart_);
    ConnectHandlers();
    ShowSettings();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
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
}

void MainWindow::BuildTopRow(QWidget* central)
{
    linkCheckBox_ = new QCheckBox(u"TCP client"_qs, central);
    linkCheckBox_->setObjectName(u"Check5"_qs);
    linkCheckBox_->setGeometry(TwipRect(120, 120, 1215, 255));

    linkStateLamp_ = new FilledShape(IndicatorIdle, central);
    linkStateLamp_->setObjectName(u"Shape10"_qs);
    linkStateLamp_->setGeometry(TwipRect(1560, 180, 255, 135));

    linkStateLabel_ = new QLabel(central);
    linkStateLabel_->setObjectName(u"Label2"_qs);
    linkStateLabel_->setGeometry(TwipRect(1920, 120, 5175, 255));
    SetTextColour(linkStateLabel_, GreyText);
}

void MainWindow::BuildTabs(QWidget* central)
{
    pages_ = new QTabWidget(central);
    pages_->setObjectName(u"SSTab1"_qs);
    pages_->setGeometry(TwipRect(120, 600, 10815, 3735));
    auto* beaconPage = new QWidget;
    auto* obcPage = new QWidget;
    auto* infoPage = new QWidget;
    pages_->addTab(beaconPage, u"Beacon"_qs);
    pages_->addTab(obcPage, u"OBC Telemetry"_qs);
    pages_->addTab(infoPage, u"Info"_qs);

    // Places on a page were measured from the tab control's corner, tab row included.
    const QPoint pageOrigin(1, pages_->tabBar()->sizeHint().height() + 1);

    auto* group = new QButtonGroup(this);
    group->setObjectName(u"Option1"_qs);
    BuildChannelGrid(beaconPage, 0, FirstObcChannel - 1, pageOrigin);
    BuildChannelGrid(obcPage, FirstObcChannel, ChannelCount - 1, pageOrigin);
    for (int k = 0; k < ChannelCount; ++k)
        group->addButton(channels_.options[k], k);
    channels_.options[0]->setChecked(true);

    logPane_ = new QPlainTextEdit(infoPage);
    logPane_->setObjectName(u"Text5"_qs);
    logPane_->setGeometry(TwipRect(120, 480, 10575, 3135).translated(-pageOrigin));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(DesignPointSize);
    logPane_->setFont(fixed);
    logPane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A log is only appended to; an undo history would keep a second copy of a long read.
    logPane_->setUndoRedoEnabled(false);
    logPane_->setMaximumBlockCount(LogLinesKept);
    logPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MainWindow::BuildChannelGrid(QWidget* page, int firstChannel, int lastChannel, QPoint pageOrigin)
{
    for (int k = firstChannel; k <= lastChannel; ++k) {
        const int row = (k - firstChannel) / 3;
        const int column = (k - firstChannel) % 3;
        const int top = GridTop + row * GridRowPitch;
        const int shift = column * GridColumnPitch;
        const QString index = QString::number(k);

        auto* option = new QRadioButton(page);
        option->setObjectName(u"Option1_"_qs + index);
        option->setGeometry(TwipRect(OptionLeft + shift, top, OptionWidth, GridControlHeight).translated(-pageOrigin));
        option->installEventFilter(this);
        channels_.options[k] = option;

        auto* value = new QLineEdit(page);
        value->setObjectName(u"Text1_"_qs + index);
        value->setGeometry(TwipRect(ValueLeft + shift, top, ValueWidth, GridControlHeight).translated(-pageOrigin));
        if (ChannelCatalogue()[static_cast<size_t>(k)].grey)
            SetTextColour(value, LightGreyText);
        channels_.values[k] = value;

        auto* unit = new QLabel(page);
        unit->setObjectName(u"Label1_"_qs + index);
        unit->setGeometry(
            TwipRect(UnitLeft + UnitGap + shift, top, UnitWidth, GridControlHeight).translated(-pageOrigin));
        channels_.units[k] = unit;
    }
}

void MainWindow::FitGridToTexts()
{
    // The platform's fonts run wider than the design's: the grid's columns grow until every
    // caption, the widest value texts and every unit fit, and the window grows with them.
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
    extraWidth_ = 3 * (pitch - designPitch);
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

    // What stands right of the grid moves right with it; what spans the window grows.
    for (QWidget* widget :
         {static_cast<QWidget*>(pages_), static_cast<QWidget*>(logPane_), static_cast<QWidget*>(chartFrame_),
          static_cast<QWidget*>(plot_), static_cast<QWidget*>(statusLine_)})
        widget->resize(widget->width() + extraWidth_, widget->height());
    for (QWidget* widget : {static_cast<QWidget*>(receptionTimeLabel_), static_cast<QWidget*>(barsCheckBox_),
                            static_cast<QWidget*>(positionText_), static_cast<QWidget*>(recordScrollBar_)})
        widget->move(widget->x() + extraWidth_, widget->y());
}

void MainWindow::FitPositionText()
{
    // "#32767 / 32767" must show whole: the position text grows to the left, into the
    // status line.
    const int shortfall = WidthForText(positionText_, WidestPositionText) - positionText_->width();
    if (shortfall <= 0)
        return;
    positionText_->setGeometry(positionText_->x() - shortfall, positionText_->y(), positionText_->width() + shortfall,
                               positionText_->height());
    statusLine_->resize(statusLine_->width() - shortfall, statusLine_->height());
}

void MainWindow::TakeDropsOnTheChartOnly()
{
    // A file dropped on a text box would put its address there, and a report would write it.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget != plot_)
            widget->setAcceptDrops(false);
    }
}

void MainWindow::BuildChartFrame(QWidget* central)
{
    // The address line and the progress bar had no place of their own: they share the row
    // of the time stamp, left of it.
    addressLineLabel_ = new QLabel(central);
    addressLineLabel_->setObjectName(u"Label5"_qs);
    addressLineLabel_->setGeometry(TwipRect(120, 4440, 2400, 255));

    progressBar_ = new QProgressBar(central);
    progressBar_->setObjectName(u"ProgressBar1"_qs);
    progressBar_->setGeometry(TwipRect(2640, 4440, 2520, 255));
    progressBar_->setTextVisible(false);
    progressBar_->hide();

    receptionTimeLabel_ = new QLabel(central);
    receptionTimeLabel_->setObjectName(u"Label4"_qs);
    // Wider to the left than designed: a bold stamp with " UTC" needs the room.
    receptionTimeLabel_->setGeometry(TwipRect(5280, 4440, 5535, 255));
    receptionTimeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = receptionTimeLabel_->font();
    bold.setBold(true);
    receptionTimeLabel_->setFont(bold);

    chartFrame_ = new QGroupBox(central);
    chartFrame_->setObjectName(u"Frame1"_qs);
    chartFrame_->setGeometry(TwipRect(120, 4800, 10815, 4935));

    // The chart takes its fonts when it is made, so it is made before the frame turns bold.
    plot_ = new QCustomPlot(chartFrame_);
    plot_->setObjectName(u"MSChart1"_qs);
    plot_->setFont(font());
    plot_->setGeometry(TwipRect(120, 240, 10575, 4575));
    plot_->setToolTip(u"graphical value"_qs);

    barsCheckBox_ = new QCheckBox(u"B"_qs, chartFrame_);
    barsCheckBox_->setObjectName(u"Check1"_qs);
    barsCheckBox_->setFont(font());
    barsCheckBox_->setGeometry(TwipRect(10080, 4320, 375, 255));
    barsCheckBox_->setChecked(true);
    WidenToFit(barsCheckBox_);
    barsCheckBox_->raise();

    QFont caption = font();
    caption.setBold(true);
    caption.setPointSizeF(CaptionPointSize);
    chartFrame_->setFont(caption);
}

void MainWindow::BuildFootRow(QWidget* central)
{
    screenshotButton_ = new QPushButton(u"S"_qs, central);
    screenshotButton_->setObjectName(u"Command1"_qs);
    screenshotButton_->setGeometry(TwipRect(120, 9840, 495, 315));

    statusLine_ = StatusBox("Text4", central, TwipRect(720, 9840, 7335, 285));
    SetTextColour(statusLine_, GreyText);

    positionText_ = StatusBox("Text2", central, TwipRect(8160, 9840, 1335, 285));
    positionText_->setAlignment(Qt::AlignRight);

    recordScrollBar_ = new QScrollBar(Qt::Horizontal, central);
    recordScrollBar_->setObjectName(u"HScroll1"_qs);
    recordScrollBar_->setGeometry(TwipRect(9600, 9840, 1335, 375));
    recordScrollBar_->setRange(1, 32767);
    recordScrollBar_->setValue(1);
}

void MainWindow::ConnectHandlers()
{
    auto* group = findChild<QButtonGroup*>(u"Option1"_qs);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int k) { navigator_->ChannelClicked(k, clickModifiers_.testFlag(Qt::ShiftModifier)); });
    connect(recordScrollBar_, &QScrollBar::valueChanged, this, [this] { navigator_->ScrollChanged(); });
    connect(barsCheckBox_, &QCheckBox::clicked, this, [this] { chart_->ChartOneChannel(State().SelectedChannel); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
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
    return {channels_, centralWidget(), plot_, barsCheckBox_, screenshotButton_};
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
    // A long read flushes as it goes, so its yields stay short.
    if (pendingLog_.size() >= LogBatchLines)
        FlushLog();
    else if (!logFlush_->isActive())
        logFlush_->start();
}

void MainWindow::FlushLog()
{
    if (pendingLog_.isEmpty())
        return;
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

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever other window is open.
    if (aboutBox_)
        aboutBox_->close();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace skarvel
