#pragma once

#include <QString>

namespace skarvel {

// What readers, decoders, exports and the live link tell of what they do, apart from the data
// they make (that goes to the state's RecordStreams). The window implements it with widgets, the
// command-line tool with a terminal, tests with a recorder. Every operation does nothing by
// default, so a front end overrides only what it shows.
class Feedback {
public:
    virtual ~Feedback() = default;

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
    // Whether the log lines made for each frame reach anyone; a front end that drops them spares
    // the readers making them, tens of thousands a capture.
    virtual bool ShowsFrameTexts() const { return true; }
};

}  // namespace skarvel
