#pragma once

#include "core/feedback.h"
#include "core/frame.h"
#include "core/program_state.h"
#include "core/record_streams.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace skarvel::test {

// Remembers what a reader, decoder, export or the live link told the outside, in order: its
// feedback, and once Watch is called, what the state's streams told and the identities the
// frame filter was asked about.
class RecordingSink : public Feedback, public FrameSubscriber, public TableSubscriber, public FrameFilter {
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
    std::vector<int> appendedCounts;  // the table's count after each append
    QByteArray lastFrameRead;         // the identity the filter was asked about last
    bool showsFrameTexts = true;      // false plays a front end that drops the per-frame texts

    // Subscribes to the state's streams and filters its frames, once however often it is called
    // (a test that makes its state afresh calls it again).
    void Watch(ProgramState& state)
    {
        state_ = &state;
        state.streams.Unsubscribe(static_cast<const FrameSubscriber&>(*this));
        state.streams.Unsubscribe(static_cast<const TableSubscriber&>(*this));
        state.streams.Subscribe(static_cast<FrameSubscriber&>(*this));
        state.streams.Subscribe(static_cast<TableSubscriber&>(*this));
        state.streams.SetFilter(this);
    }

    QString LastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

    void LogLine(const QString& line) override { log.append(line); }
    void SetStatus(const QString& text) override { statusTexts.append(text); }
    void SetCounterText(const QString& text) override { counterTexts.append(text); }
    void SetProgressVisible(bool visible) override { progressVisibility.push_back(visible); }
    void SetProgressMaximum(int maximum) override { progressMaximums.push_back(maximum); }
    void SetProgressValue(int value) override { progressValues.push_back(value); }
    void SetBusy(bool busy) override { busyStates.push_back(busy); }
    bool ShowsFrameTexts() const override { return showsFrameTexts; }
    bool Admits(QByteArrayView identity, UtcMilliseconds, std::optional<TableKind>) override
    {
        lastFrameRead = identity.toByteArray();
        return true;
    }
    void FrameDecoded(const DecodedFrame& decoded) override
    {
        if (decoded.outcome == StoreOutcome::Stored && showsFrameTexts)
            addressLines.append(AddressLine(decoded.frame.ax25));
    }
    void RecordsComplete(TableKind, int, int last) override { appendedCounts.push_back(last); }
    // A window shows channel 1 after a load, and keeps the channel chosen after live frames.
    void LoadFinished(const QString&) override { selectedChannels.push_back(1); }
    void LiveFramesTaken() override { selectedChannels.push_back(state_ ? state_->SelectedChannel : 0); }

private:
    const ProgramState* state_ = nullptr;
};

}  // namespace skarvel::test
