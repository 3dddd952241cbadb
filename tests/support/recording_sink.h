#pragma once

#include "core/telemetry_sink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace skarvel::test {

// Remembers what a reader, decoder, export or the live link told the outside, in order.
// onProcessEvents lets a test act in the middle of a read, where a window would run other events.
class RecordingSink : public TelemetrySink {
public:
    QStringList log;
    QStringList statusTexts;
    QStringList counterTexts;
    QStringList addressLines;
    std::vector<int> selectedChannels;
    std::vector<bool> progressVisibility;
    std::vector<int> progressMaximums;
    std::vector<int> progressValues;
    std::vector<bool> busyStates;
    int processEventsCalls = 0;
    std::vector<int> appendedCounts;  // the table's count after each append
    QByteArray lastFrameRead;         // the bytes FrameRead was given last
    std::function<void()> onProcessEvents;
    bool showsFrameTexts = true;  // false plays a front end that drops the per-frame texts

    QString LastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

    void LogLine(const QString& line) override { log.append(line); }
    void SetStatus(const QString& text) override { statusTexts.append(text); }
    void SetCounterText(const QString& text) override { counterTexts.append(text); }
    void SetProgressVisible(bool visible) override { progressVisibility.push_back(visible); }
    void SetProgressMaximum(int maximum) override { progressMaximums.push_back(maximum); }
    void SetProgressValue(int value) override { progressValues.push_back(value); }
    void SetBusy(bool busy) override { busyStates.push_back(busy); }
    void ProcessEvents() override
    {
        ++processEventsCalls;
        if (onProcessEvents)
            onProcessEvents();
    }
    void ShowAddressLine(const QString& line) override { addressLines.append(line); }
    bool ShowsFrameTexts() const override { return showsFrameTexts; }
    bool FrameRead(QByteArrayView frame, UtcMilliseconds, std::optional<TableKind>) override
    {
        lastFrameRead = frame.toByteArray();
        return true;
    }
    void RecordAppended(TableKind, int count) override { appendedCounts.push_back(count); }
    void SelectChannelAndShow(int channel) override { selectedChannels.push_back(channel); }
};

}  // namespace skarvel::test
