#pragma once

#include "session/input_kinds.h"
#include "ui/choose_input_files.h"

#include <QStringList>

#include <functional>

namespace skarvel {

class CommandWindow;

// "Open KISS File" and "Open SatNOGS CSV": a fresh load from the files the user chooses.
class OpenCommands {
public:
    // What waits for the user: the open dialog, and the message that the chosen names do
    // not fit.
    struct Dialogs {
        OpenFilesDialog chooseFiles;
        std::function<void()> tellTooManyFiles;
    };

    OpenCommands(CommandWindow& window, Dialogs dialogs);

    // Empties both tables and reads the chosen KISS captures.
    void OpenKissFile();
    // Empties the beacon table only (OBC records are appended) and reads the chosen SatNOGS
    // exports, each given CR LF line ends first when it is text.
    void OpenSatnogsCsv();

    // The chosen paths, shared by both commands; a cancelled choice reads them again.
    const QStringList& ChosenFiles() const { return chosenFiles_; }

private:
    // Through the session's command gate: refused while a file is being read.
    void Run(InputKind kind);

    CommandWindow& window_;
    Dialogs dialogs_;
    QStringList chosenFiles_;  // List3
};

}  // namespace skarvel
