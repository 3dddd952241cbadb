#pragma once

#include "core/telemetry_sink.h"

namespace skarvel {

// Passes everything on to the front end's sink and counts the frames that were recognised
// but not stored because their table was full, so a reader can say so once per file.
class NotStoredCounter : public TelemetrySink {
public:
    explicit NotStoredCounter(TelemetrySink& target) : target(target) {}

    int Count() const { return notStored; }

    void LogLine(const QString& line) override { target.LogLine(line); }
    void InputNotRead(const QString& problem) override { target.InputNotRead(problem); }
    void SetStatus(const QString& text) override { target.SetStatus(text); }
    void SetCounterText(const QString& text) override { target.SetCounterText(text); }
    void SetProgressVisible(bool visible) override { target.SetProgressVisible(visible); }
    void SetProgressMaximum(int maximum) override { target.SetProgressMaximum(maximum); }
    void SetProgressValue(int value) override { target.SetProgressValue(value); }
    void SetBusy(bool busy) override { target.SetBusy(busy); }
    void ProcessEvents() override { target.ProcessEvents(); }
    void ShowAddressLine(const QString& line) override { target.ShowAddressLine(line); }
    void RecordAppended(TableKind table, int count) override { target.RecordAppended(table, count); }
    void RecordNotStored(TableKind table) override
    {
        ++notStored;
        target.RecordNotStored(table);
    }
    void SelectChannelAndShow(int channel) override { target.SelectChannelAndShow(channel); }

private:
    TelemetrySink& target;
    int notStored = 0;
};

}  // namespace skarvel
