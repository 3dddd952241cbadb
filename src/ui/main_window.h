#pragma once

#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "ui/channel_widgets.h"
#include "ui/live_link_widgets.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QCustomPlot;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTimer;

namespace skarvel {

class AboutBox;
class ChannelChart;
class ChartInteraction;
class FilledShape;
class RecordNavigator;
class RecordView;
class Session;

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
    QAction* decodeSingleString = nullptr;  // MnuDecodeSingleStr
    QAction* exit = nullptr;                // MnuExit
    QAction* writeCsvFile = nullptr;        // WriteCSVFile
    QAction* writeTlmFile = nullptr;        // WriteTLMFile
    QAction* writeMagFile = nullptr;        // MnuWriteMagFile
    QAction* writeTablesCsv = nullptr;
};

// The main window (Form1): the record view on two tab pages, the log on the third, the
// channel chart below and the record scroll bar at the foot. The window can be resized; the
// chart takes what room there is, and the pages scroll where the channel grid does not fit.
// It is a view of its session, and the sink through which the readers and decoders reach the
// widgets.
class MainWindow : public QMainWindow, public TelemetrySink {
    Q_OBJECT
public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& Model() { return session_; }
    ProgramState& State();
    RecordView& View() { return *view_; }
    ChannelChart& Chart() { return *chart_; }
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
    // "B": bars, or lines.
    bool BarsChosen() const;
    void ChooseBars(bool bars);
    // "time axis": records at their reception time, or side by side.
    bool TimeAxisChosen() const;
    void ChooseTimeAxis(bool timeAxis);
    // Asks for a record number (Ctrl+G) and shows that record.
    void AskForRecordNumber();

    // TelemetrySink
    void LogLine(const QString& line) override;
    void SetStatus(const QString& text) override;
    void SetCounterText(const QString& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressValue(int value) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    void ShowAddressLine(const QString& line) override;
    void RecordAppended(TableKind table, int count) override;
    void SelectChannelAndShow(int channel) override;
    void ShowLiveRecords(int channel) override;

signals:
    // The window is closing, however it was closed: the program ends.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QLayout* BuildTopRow();
    QWidget* BuildPages();
    QWidget* BuildChannelGrid(int firstChannel, int lastChannel, QPoint pageOrigin);
    QLayout* BuildTimeRow();
    QWidget* BuildChartFrame();
    QLayout* BuildFootRow();
    void FitGridToTexts();
    void TakeDropsOnTheChartOnly();
    void ConnectHandlers();
    int ChannelOf(const QRadioButton* option) const;
    void FlushLog();

    Session& session_;
    MenuActions menuActions_;

    ChannelWidgets channels_;
    QCheckBox* linkCheckBox_ = nullptr;     // Check5
    FilledShape* linkStateLamp_ = nullptr;  // Shape10
    QLabel* linkStateLabel_ = nullptr;      // Label2
    QTabWidget* pages_ = nullptr;           // SSTab1
    QPlainTextEdit* logPane_ = nullptr;     // Text5
    QLabel* receptionTimeLabel_ = nullptr;  // Label4
    QLabel* addressLineLabel_ = nullptr;    // Label5
    QProgressBar* progressBar_ = nullptr;   // ProgressBar1
    QGroupBox* chartFrame_ = nullptr;       // Frame1
    QCustomPlot* plot_ = nullptr;           // MSChart1
    QWidget* chartToggles_ = nullptr;
    QCheckBox* followCheckBox_ = nullptr;
    QCheckBox* timeAxisCheckBox_ = nullptr;
    QCheckBox* barsCheckBox_ = nullptr;        // Check1
    QPushButton* screenshotButton_ = nullptr;  // Command1
    QLineEdit* statusLine_ = nullptr;          // Text4
    QLineEdit* positionText_ = nullptr;        // Text2
    QScrollBar* recordScrollBar_ = nullptr;    // HScroll1
    QTimer* linkStateTimer_ = nullptr;         // Timer1
    QTimer* logFlush_ = nullptr;
    std::array<QWidget*, 2> grids_{};  // the channel grids of the pages "Beacon" and "OBC Telemetry"
    QStringList pendingLog_;

    std::unique_ptr<RecordView> view_;
    std::unique_ptr<ChannelChart> chart_;
    std::unique_ptr<RecordNavigator> navigator_;
    ChartInteraction* chartInteraction_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    Qt::KeyboardModifiers clickModifiers_;
    bool busy_ = false;
};

}  // namespace skarvel
