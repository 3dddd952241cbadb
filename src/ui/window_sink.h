#pragma once

#include "core/feedback.h"
#include "core/record_streams.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;

namespace skarvel {

class ChannelGrid;
class ChartFrame;
class LogPane;
class RecordNavigator;
struct ProgramState;
class TableLimitStates;

// How the readers, decoders, exports and the state's streams reach the main window: each call
// goes to the part that shows it. It subscribes to both streams of the state for its life, and
// chooses what to show at the end of a load (channel 1 and its record 1) and after live frames.
class WindowSink : public Feedback, public FrameSubscriber, public TableSubscriber {
public:
    struct Parts {
        ProgramState& state;
        ChannelGrid& grid;
        LogPane& log;
        ChartFrame& chartFrame;
        RecordNavigator& navigator;
        QLineEdit* statusLine;              // Text4
        QLineEdit* positionText;            // Text2
        QProgressBar* progressBar;          // ProgressBar1
        QLabel* addressLine;                // Label5
        const QScrollBar* recordScrollBar;  // HScroll1
        TableLimitStates& limits;
    };

    explicit WindowSink(const Parts& parts);
    ~WindowSink() override;
    WindowSink(const WindowSink&) = delete;
    WindowSink& operator=(const WindowSink&) = delete;

    void LogLine(const QString& line) override;
    void SetStatus(const QString& text) override;
    void SetCounterText(const QString& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressValue(int value) override;
    void SetBusy(bool busy) override;

    void FrameDecoded(const DecodedFrame& decoded) override;
    void RecordsComplete(TableKind table, int first, int last) override;
    void LoadFinished(const QString& source) override;
    void LiveFramesTaken() override;

    // The address line (QX7KVN->CQ) of the frame stored last.
    void ShowAddressLine(const QString& line);
    // Selects the channel, redraws the chart and shows the record.
    void SelectChannelAndShow(int channel);
    // The same after frames of the live link: the window keeps its place, or follows the newest
    // record, where a load shows record 1.
    void ShowLiveRecords(int channel);

private:
    Parts parts_;
    bool busy_ = false;
};

}  // namespace skarvel
