#include "ui/main_window.h"

#include "core/product.h"
#include "session/session.h"
#include "ui/about_box.h"
#include "ui/channel_chart.h"
#include "ui/channel_grid.h"
#include "ui/chart_frame.h"
#include "ui/design_units.h"
#include "ui/filled_shape.h"
#include "ui/limits_page.h"
#include "ui/log_pane.h"
#include "ui/record_keys.h"
#include "ui/record_navigator.h"
#include "ui/record_view.h"
#include "ui/text_colour.h"
#include "ui/trend_chart.h"
#include "ui/value_box.h"
#include "ui/window_sink.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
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

constexpr int RowSpacing = 4;
// In a small window the pages keep the tab row and three rows of the grid.
constexpr int PagesMinimumHeight = 120;
// Page Up and Page Down move this many records.
constexpr int RecordPageStep = 10;

const QColor GreyText(128, 128, 128);
const QColor IndicatorIdle(192, 192, 192);

// The widest record position text.
const QString WidestPositionText = QStringLiteral("#32767 / 32767");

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
    rows->setContentsMargins(DesignMargin, DesignMargin / 2, DesignMargin, DesignMargin / 2);
    rows->setSpacing(RowSpacing);
    rows->addLayout(BuildTopRow());
    rows->addWidget(BuildPages());
    rows->addLayout(BuildTimeRow());
    chartFrame_ = new ChartFrame(
        font(), session_.State().tables, [this](int n) { navigator_->ShowRecordNumber(n); },
        [this](int channel, UtcMilliseconds time) { ShowArchivedRecord(channel, time); });
    rows->addWidget(chartFrame_, 1);
    rows->addLayout(BuildFootRow());
    grid_->FitToTexts();
    TakeDropsOnTheChartOnly();
    // The designed size to begin with, or wider where the grid's texts need it.
    resize(std::max(sizeHint().width(), WindowWidthTwips / TwipsPerPixel),
           WindowHeightTwips / TwipsPerPixel + menuBar()->sizeHint().height());

    // The live link's controls set it going.
    linkStateTimer_ = new QTimer(this);
    linkStateTimer_->setObjectName(u"Timer1"_qs);

    ProgramState& state = session_.State();
    view_ = std::make_unique<RecordView>(state, session_.Limits(), grid_->Widgets(), receptionTimeLabel_, *limitsPage_);
    chartFrame_->Chart().SetLimits(&session_.Limits());
    navigator_ = std::make_unique<RecordNavigator>(
        state, RecordNavigator::Widgets{grid_->Widgets(), chartFrame_, recordScrollBar_, positionText_}, *view_,
        chartFrame_->Chart());
    sink_ = std::make_unique<WindowSink>(WindowSink::Parts{state, *grid_, *logPane_, *chartFrame_, *navigator_,
                                                           statusLine_, positionText_, progressBar_, addressLineLabel_,
                                                           recordScrollBar_, session_.Limits()});
    new RecordKeys(recordScrollBar_, {chartFrame_->Plot()});
    ConnectHandlers();
    ShowSettings();
    // A limits file with a mistake leaves the window without limits rather than with half.
    if (const QString& problem = session_.LimitsProblem(); !problem.isEmpty()) {
        sink_->LogLine(u"Limits not used: "_qs + problem);
        sink_->SetStatus(u"Limits not used: "_qs + problem);
    }
}

// An import tells this window's sink, so it ends with the window.
MainWindow::~MainWindow()
{
    session_.Import().Stop();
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
        // A command greyed for want of a setting says why.
        menu->setToolTipsVisible(true);
        for (const MenuItem& item : items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.objectName));
            menuActions_.*item.action = action;
        }
    };
    addMenu("File",
            {{"MnuOpenKISSFile", "Open KISS File", &MenuActions::openKissFile},
             {"MnuOpenServerLog", "Open SatNOGS CSV", &MenuActions::openSatnogsCsv},
             {"MnuImportArchive", "Import into Archive...", &MenuActions::importIntoArchive},
             {"MnuOpenArchiveRange", "Open Archive Range...", &MenuActions::openArchiveRange},
             {"MnuDecodeSingleStr", "decode base64 string", &MenuActions::decodeSingleString},
             {"MnuExit", "Exit", &MenuActions::exit}});
    addMenu("TLM File",
            {{"WriteCSVFile", "Write CSV File", &MenuActions::writeCsvFile},
             {"WriteTLMFile", "Write TLM File", &MenuActions::writeTlmFile},
             {"MnuWriteMagFile", "Write Mag File", &MenuActions::writeMagFile},
             {"WriteTablesCSV", "Write Tables CSV", &MenuActions::writeTablesCsv},
             {"WriteShownSpan", "Write Shown Span", &MenuActions::writeShownSpan}});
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
    row->setSpacing(DesignMargin);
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
    grid_ = new ChannelGrid(QPoint(1, pages_->tabBar()->sizeHint().height() + 1), this);
    for (size_t page = 0; page < scrollers.size(); ++page)
        scrollers[page]->setWidget(grid_->Pages()[page]);

    auto* infoPage = new QWidget;
    pages_->addTab(infoPage, u"Info"_qs);
    logPane_ = new LogPane(infoPage);
    auto* fill = new QVBoxLayout(infoPage);
    fill->setContentsMargins(DesignMargin, DesignMargin, DesignMargin, DesignMargin);
    fill->addWidget(logPane_);

    limitsPage_ = new LimitsPage(session_.State(), session_.Limits(), session_.LimitsProblem());
    pages_->addTab(limitsPage_, u"Limits"_qs);
    return pages_;
}

void MainWindow::TakeDropsOnTheChartOnly()
{
    // A file dropped on a text box would put its address there, and a report would write it.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget != chartFrame_->Plot())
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
    row->setSpacing(DesignMargin);
    row->addWidget(addressLineLabel_);
    row->addWidget(progressBar_);
    row->addStretch(1);
    row->addWidget(receptionTimeLabel_);
    return row;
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
    row->setSpacing(DesignMargin);
    row->addWidget(screenshotButton_);
    row->addWidget(statusLine_, 3);
    row->addWidget(positionText_);
    row->addWidget(recordScrollBar_, 1);
    return row;
}

void MainWindow::ConnectHandlers()
{
    connect(grid_, &ChannelGrid::ChannelChosen, this,
            [this](int k, bool combined) { navigator_->ChannelClicked(k, combined); });
    connect(recordScrollBar_, &QScrollBar::valueChanged, this, [this] { navigator_->ScrollChanged(); });
    connect(chartFrame_->BarsButton(), &QCheckBox::clicked, this,
            [this] { Chart().ChartOneChannel(State().SelectedChannel); });
    // The record the boxes show stays the record shown.
    connect(chartFrame_->TimeAxisButton(), &QCheckBox::toggled, this, [this] {
        const int shown = recordScrollBar_->value();
        Chart().Redraw();
        navigator_->ShowRecordNumber(shown);
    });
}

void MainWindow::AskForRecordNumber()
{
    const ProgramState& state = session_.State();
    const int newest = navigator_->ScrollMaximum();
    if (state.tables.Count(ChannelTable(state.SelectedChannel)) == 0) {
        sink_->SetStatus(u"There are no records to go to."_qs);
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

LiveLinkWidgets MainWindow::LiveLinkControls() const
{
    return {linkCheckBox_, linkStateLamp_, linkStateLabel_, linkStateTimer_};
}

CommandWidgets MainWindow::CommandControls() const
{
    return {grid_->Widgets(), centralWidget(), chartFrame_->Plot(), chartFrame_->Toggles(), screenshotButton_};
}

void MainWindow::FillChannelCatalogue()
{
    grid_->FillCaptions();
    progressBar_->hide();
}

ProgramState& MainWindow::State()
{
    return session_.State();
}

WindowSink& MainWindow::Sink()
{
    return *sink_;
}

ChannelChart& MainWindow::Chart()
{
    return chartFrame_->Chart();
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
    logPane_->ClearLines();
}

void MainWindow::ShowAboutBox()
{
    if (!aboutBox_)
        aboutBox_ = new AboutBox(this);
    aboutBox_->ShowCentredOn(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever other window is open.
    if (aboutBox_)
        aboutBox_->close();
    // A load still running ends here; what it stored stays, and no file is written by it. So
    // does an import, with what it added; the live archive adds what waits.
    session_.Load().Stop();
    session_.Import().Stop();
    session_.StopLiveArchive();
    event->accept();
    emit Closing();
    QCoreApplication::quit();
}

namespace {

// The record of a table at a reception time; 0 where the table holds none.
int RecordAtTime(const RecordTables& tables, TableKind table, UtcMilliseconds time)
{
    for (int n = 1; n <= tables.Count(table); ++n) {
        if (tables.Record(table, n).RxTime == time)
            return n;
    }
    return 0;
}

}  // namespace

void MainWindow::ShowArchivedRecord(int channel, UtcMilliseconds time)
{
    const TableKind table = ChannelTable(channel);
    const RecordTables& tables = session_.State().tables;
    // What the trend charts stays as it is while the boxes move on.
    const ChartFrame::TrendHold hold(*chartFrame_);
    int n = RecordAtTime(tables, table, time);
    if (n == 0 && chartFrame_->Archive()) {
        session_.LoadArchiveRange(*chartFrame_->Archive(), chartFrame_->Trend().Visible(), *sink_);
        n = RecordAtTime(tables, table, time);
    }
    if (n == 0)
        return;
    sink_->SelectChannelAndShow(channel);
    navigator_->ShowRecordNumber(n);
}

}  // namespace skarvel
