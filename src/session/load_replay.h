#pragma once

#include "inputs/read_target.h"
#include "inputs/storing_target.h"
#include "session/input_kinds.h"

#include <QString>

#include <optional>

namespace skarvel {

struct DecodedEntry;
struct FrameStamp;
struct ProgramState;

// Does again, on the window's thread, what a read on the worker did: feedback to the front end,
// each file's frames stored into the state through a StoringTarget, each file's stamp and end.
class LoadReplay {
public:
    LoadReplay(ProgramState& state, Feedback& feedback) : state_(state), feedback_(feedback) {}

    // Where feedback goes: the file's target while a file is read, else the front end.
    Feedback& Out();
    // A file is handed to its reader: it names the input from now on.
    void FileStarted(const QString& path);
    void Reserve(int frames);
    void Frame(const DecodedEntry& entry);
    // The file's end: its last stamp becomes the state's, its read is finished, and a file that
    // held no frame of its kind is told as one not read.
    void FileFinished(InputKind kind, ReadOutcome outcome, const FrameStamp& stamp);
    void SetInputPath(const QString& path);
    // The load's last step was done.
    void End() { ended_ = true; }
    bool Ended() const { return ended_; }

private:
    ProgramState& state_;
    Feedback& feedback_;
    QString path_;
    std::optional<StoringTarget> target_;
    bool ended_ = false;
};

}  // namespace skarvel
