#pragma once

#include "core/telemetry_sink.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;

namespace skarvel {

class ChannelGrid;
class ChartFrame;
class LogPane;
class RecordNavigator;
class RecordTables;

// How the readers, decoders and exports reach the main window: each call goes to the part
// that shows it.
class WindowSink : public TelemetrySink {
public:
    struct Parts {
        const RecordTables& tables;
        ChannelGrid& grid;
        LogPane& log;
        ChartFrame& chartFrame;
        RecordNavigator& navigator;
        QLineEdit* statusLine;              // Text4
        QLineEdit* positionText;            // Text2
        QProgressBar* progressBar;          // ProgressBar1
        QLabel* addressLine;                // Label5
        const QScrollBar* recordScrollBar;  // HScroll1
    };

    explicit WindowSink(const Parts& parts);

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

private:
    Parts parts_;
    bool busy_ = false;
};

}  // namespace skarvel
