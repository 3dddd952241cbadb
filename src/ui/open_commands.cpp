/*
 * Both open commands take the same path: each passes its input kind to Run. Run hands the session
 * model a callback that clears the window for a fresh load and lets the user choose files. The
 * chosen paths are kept in chosenFiles_ from one command to the next.
 */
#include "ui/open_commands.h"

#include "session/session.h"
#include "ui/command_window.h"

namespace skarvel {

OpenCommands::OpenCommands(CommandWindow& window, Dialogs dialogs) : window_(window), dialogs_(std::move(dialogs)) {}

void OpenCommands::OpenKissFile()
{
    Run(InputKind::KissCapture);
}

void OpenCommands::OpenSatnogsCsv()
{
    Run(InputKind::SatnogsExport);
}

void OpenCommands::Run(InputKind kind)
{
    // The window is cleared before the dialog opens, so a cancelled choice or too many names still
    // starts from an emptied window.
    window_.Model().OpenFiles(kind, window_.Sink(), [&] {
        window_.ClearForFreshLoad();
        // ChooseInputFiles updates chosenFiles_ in place. When there are too many names, the
        // callback returns an empty list instead of the kept paths.
        const ChoiceOutcome outcome = ChooseInputFiles(InputKindInfo(kind).dialogFilter.toString(), chosenFiles_,
                                                       dialogs_.chooseFiles, dialogs_.tellTooManyFiles);
        // A cancelled choice reads the files chosen last again.
        return outcome == ChoiceOutcome::TooMany ? QStringList() : chosenFiles_;
    });
}

}  // namespace skarvel
