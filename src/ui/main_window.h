#pragma once

#include "app/config.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "ui/channel_widgets.h"
#include "ui/live_link_widgets.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QCustomPlot;
class QGroupBox;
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

// The controls the menu commands, the chart's file drops and the screenshot use.
struct CommandWidgets {
    ChannelWidgets channels;
    QWidget* clientArea;        // the window without its frame and menu bar
    QWidget* MSChart1;          // takes file drops
    QWidget* Check1;            // left out of a screenshot
    QAbstractButton* Command1;  // "S", the screenshot
};

// The main window Form1: the record view on two tab pages, the log on the third, the channel
// chart below and the record scroll bar at the foot. It is the sink through which the readers
// and decoders reach the widgets, and it owns the program's state.
class MainWindow : public QMainWindow, public TelemetrySink {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ProgramState& State() { return state_; }
    RecordView& View() { return *view_; }
    ChannelChart& Chart() { return *chart_; }
    RecordNavigator& Navigator() { return *navigator_; }
    LiveLinkWidgets LiveLinkControls() const;
    CommandWidgets CommandControls() const;

    // Channel captions into the option buttons, units into the unit labels; hides the
    // progress bar.
    void FillChannelCatalogue();
    // Keeps the settings and shows what they change in the window.
    void ApplyConfig(const Config& config);
    const Config& Configuration() const { return config_; }
    // Empty value boxes, no reception time and no address line, as before anything was read.
    void ClearRecordView();
    void ClearLog();
    void ShowAboutBox();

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildTopRow(QWidget* central);
    void BuildTabs(QWidget* central);
    void BuildChannelGrid(QWidget* page, int firstChannel, int lastChannel, QPoint pageOrigin);
    void BuildChartFrame(QWidget* central);
    void BuildFootRow(QWidget* central);
    void FitGridToTexts();
    void FitPositionText();
    void TakeDropsOnTheChartOnly();
    void ConnectHandlers();
    int ChannelOf(const QRadioButton* option) const;
    void FlushLog();

    ProgramState state_;
    Config config_;

    ChannelWidgets channels_;
    QCheckBox* check5_ = nullptr;
    FilledShape* shape10_ = nullptr;
    QLabel* label2_ = nullptr;
    QTabWidget* ssTab1_ = nullptr;
    QPlainTextEdit* text5_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QCustomPlot* msChart1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QScrollBar* hScroll1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* logFlush_ = nullptr;
    QStringList pendingLog_;

    std::unique_ptr<RecordView> view_;
    std::unique_ptr<ChannelChart> chart_;
    std::unique_ptr<RecordNavigator> navigator_;
    ChartInteraction* chartInteraction_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    Qt::KeyboardModifiers clickModifiers_;
    // Pixels the window is wider than designed, so the grid's texts fit.
    int extraWidth_ = 0;
    bool busy_ = false;
};

}  // namespace skarvel
