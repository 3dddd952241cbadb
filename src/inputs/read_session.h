#pragma once

#include "inputs/not_stored_counter.h"

#include <QString>

namespace skarvel {

struct ProgramState;

// What both capture readers do around one file. ReadInProgress is set for the session and
// then put back as it was, since a second read can start and end inside the first's yield.
class ReadSession {
public:
    ReadSession(ProgramState& state, TelemetrySink& sink);
    ~ReadSession();
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    // The sink the reader and the decoders talk to: the front end's, counting refused frames.
    TelemetrySink& Sink() { return counter; }

    // The end of every read, also when nothing was decoded: the refused frames (if any),
    // default pointer, channel 1 selected and its record shown, progress bar hidden.
    void Finish();

private:
    ProgramState& state;
    NotStoredCounter counter;
    bool previousReadInProgress;
};

// Room in both tables for up to frames more records, so a large read does not regrow them.
void ReserveRecords(ProgramState& state, int frames);

}  // namespace skarvel
