#pragma once

#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace skarvel {

// The one door through which decoders, readers and exports reach the outside. The window
// implements it with widgets, the command-line tool with a terminal, tests with a recorder.
// Every operation does nothing by default, so a front end overrides only what it shows.
class TelemetrySink {
public:
    virtual ~TelemetrySink() = default;

    // One line of the log pane; the line end is the front end's business.
    virtual void LogLine(const QString& line) { (void)line; }
    // An input file that could not be read, or not wholly (the message names it and the reason:
    // it changed while it was read, it holds no frame of its kind); the reader goes on with what
    // it read whole. The log pane is where a window shows it.
    virtual void InputNotRead(const QString& problem) { LogLine(problem); }
    // The one-line status text.
    virtual void SetStatus(const QString& text) { (void)text; }
    // The record counter text ("#n / max", or the reader's line counter).
    virtual void SetCounterText(const QString& text) { (void)text; }
    virtual void SetProgressVisible(bool visible) { (void)visible; }
    virtual void SetProgressMaximum(int maximum) { (void)maximum; }
    virtual void SetProgressValue(int value) { (void)value; }
    // Busy pointer on and off around long reads.
    virtual void SetBusy(bool busy) { (void)busy; }
    // Let pending window events run; readers call it at most every few tens of milliseconds.
    virtual void ProcessEvents() {}
    // The address line of the frame just stored (QX7KVN->CQ).
    virtual void ShowAddressLine(const QString& line) { (void)line; }
    // Whether the texts made for each frame (its log line, its address line) reach anyone; a
    // front end that drops them spares the readers making them, tens of thousands a capture.
    virtual bool ShowsFrameTexts() const { return true; }
    // A data frame of an input file (its AX.25 bytes; of a frame longer than a reader holds, its
    // first bytes and a fingerprint of the whole, equal for equal frames), its reception time and
    // the table its kind belongs to (none: no telemetry), before it is stored. False drops it: it
    // makes no record.
    virtual bool FrameRead(QByteArrayView frame, UtcMilliseconds time, std::optional<TableKind> table)
    {
        (void)frame;
        (void)time;
        (void)table;
        return true;
    }
    // A record was appended, its values in place; count is the table's new count.
    virtual void RecordAppended(TableKind table, int count)
    {
        (void)table;
        (void)count;
    }
    // The end of a load: select the channel, redraw the chart and show the record.
    virtual void SelectChannelAndShow(int channel) { (void)channel; }
    // The same after frames of the live link: a window may keep its place, or follow the
    // newest record, where a load shows record 1.
    virtual void ShowLiveRecords(int channel) { SelectChannelAndShow(channel); }
};

}  // namespace skarvel
