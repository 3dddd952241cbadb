#pragma once

#include "core/program_state.h"
#include "ui/channel_widgets.h"
#include "ui/live_link_widgets.h"
#include "ui/window_sink.h"

#include <QMainWindow>

#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;

namespace skarvel {

class AboutBox;
class ChannelChart;
class ChannelGrid;
class ChartFrame;
class FilledShape;
class LimitsPage;
class LogPane;
class RecordNavigator;
class RecordView;
class Session;
class WindowSink;

// The controls the menu commands, the chart's file drops and the screenshot use.
struct CommandWidgets {
    ChannelWidgets channels;
    QWidget* clientArea;                // the window without its frame and menu bar
    QWidget* chart;                     // MSChart1, takes file drops
    QWidget* chartToggles;              // "follow", "time axis" and "B", left out of a screenshot
    QAbstractButton* screenshotButton;  // Command1, "S"
};

// The commands of the menus "File" and "TLM File".
struct MenuActions {
    QAction* openKissFile = nullptr;        // MnuOpenKISSFile
    QAction* openSatnogsCsv = nullptr;      // MnuOpenServerLog
    QAction* importIntoArchive = nullptr;   // MnuImportArchive
    QAction* openArchiveRange = nullptr;    // MnuOpenArchiveRange
    QAction* decodeSingleString = nullptr;  // MnuDecodeSingleStr
    QAction* exit = nullptr;                // MnuExit
    QAction* writeCsvFile = nullptr;        // WriteCSVFile
    QAction* writeTlmFile = nullptr;        // WriteTLMFile
    QAction* writeMagFile = nullptr;        // MnuWriteMagFile
    QAction* writeTablesCsv = nullptr;
    QAction* writeShownSpan = nullptr;  // greyed without an archive range
};

// The main window (Form1): the record view on two tab pages, the log on the third, the limits
// on the fourth, the channel chart below and the record scroll bar at the foot. The window can
// be resized; the chart takes what room there is, and the pages scroll where the channel grid
// does not fit. It is a view of its session; it puts its parts together and holds the menus and
// the status line. The readers and decoders reach the parts through its sink.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& Model() { return session_; }
    ProgramState& State();
    WindowSink& Sink();
    RecordView& View() { return *view_; }
    ChartFrame& ChartArea() { return *chartFrame_; }
    ChannelChart& Chart();
    RecordNavigator& Navigator() { return *navigator_; }
    LiveLinkWidgets LiveLinkControls() const;
    const MenuActions& Menus() const { return menuActions_; }
    CommandWidgets CommandControls() const;

    // Channel captions into the option buttons, units into the unit labels; hides the
    // progress bar.
    void FillChannelCatalogue();
    // Shows what the session's settings change in the window: the link's caption and
    // whether the screenshot button is there.
    void ShowSettings();
    // Empty value boxes, no reception time and no address line, as before anything was read.
    void ClearRecordView();
    void ClearLog();
    void ShowAboutBox();
    // Asks for a record number (Ctrl+G) and shows that record.
    void AskForRecordNumber();
    // A record the trend drew was clicked: it is shown in the boxes, its neighbourhood (the
    // trend's visible span) loaded from the archive first where the tables do not hold it.
    void ShowArchivedRecord(int channel, UtcMilliseconds time);

signals:
    // The window is closing, however it was closed: the program ends.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    QLayout* BuildTopRow();
    QWidget* BuildPages();
    QLayout* BuildTimeRow();
    QLayout* BuildFootRow();
    void TakeDropsOnTheChartOnly();
    void ConnectHandlers();

    Session& session_;
    MenuActions menuActions_;

    QCheckBox* linkCheckBox_ = nullptr;     // Check5
    FilledShape* linkStateLamp_ = nullptr;  // Shape10
    QLabel* linkStateLabel_ = nullptr;      // Label2
    QTabWidget* pages_ = nullptr;           // SSTab1
    ChannelGrid* grid_ = nullptr;           // Option1, Text1, Label1
    LogPane* logPane_ = nullptr;            // Text5
    LimitsPage* limitsPage_ = nullptr;
    QLabel* receptionTimeLabel_ = nullptr;     // Label4
    QLabel* addressLineLabel_ = nullptr;       // Label5
    QProgressBar* progressBar_ = nullptr;      // ProgressBar1
    ChartFrame* chartFrame_ = nullptr;         // Frame1
    QPushButton* screenshotButton_ = nullptr;  // Command1
    QLineEdit* statusLine_ = nullptr;          // Text4
    QLineEdit* positionText_ = nullptr;        // Text2
    QScrollBar* recordScrollBar_ = nullptr;    // HScroll1
    QTimer* linkStateTimer_ = nullptr;         // Timer1

    std::unique_ptr<RecordView> view_;
    std::unique_ptr<RecordNavigator> navigator_;
    std::unique_ptr<WindowSink> sink_;
    AboutBox* aboutBox_ = nullptr;
};

}  // namespace skarvel
