#pragma once

#include "inputs/choose_input_files.h"

#include <QStringList>

#include <functional>

namespace skarvel {

class InputWindow;
struct OpenCommand;

// "Open KISS File" and "Open SatNOGS CSV": a fresh load from the files the user chooses.
class OpenCommands {
public:
    // What waits for the user: the open dialog, and the message that the chosen names do
    // not fit.
    struct Dialogs {
        OpenFilesDialog chooseFiles;
        std::function<void()> tellTooManyFiles;
    };

    OpenCommands(InputWindow& window, Dialogs dialogs);

    // Empties both counts and reads the chosen KISS captures.
    void MnuOpenKISSFileClicked();
    // Empties the beacon count only (OBC records are appended) and reads the chosen SatNOGS
    // exports, each given CR LF line ends first when it is text.
    void MnuOpenServerLogClicked();

    // The chosen paths, shared by both commands; a cancelled choice reads them again.
    const QStringList& List3() const { return list3_; }

private:
    // Through the window's command gate: refused while a file is being read.
    void Run(const OpenCommand& command);
    void Load(const OpenCommand& command);

    InputWindow& window_;
    Dialogs dialogs_;
    QStringList list3_;
};

}  // namespace skarvel
