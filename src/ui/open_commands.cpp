#include "ui/open_commands.h"

#include "core/telemetry_sink.h"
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
    Session& session = window_.Model();
    TelemetrySink& sink = window_.Sink();
    session.Gate().Pass(sink, [&] {
        window_.ClearForFreshLoad();
        session.StartFreshLoad(kind);
        const ChoiceOutcome outcome = ChooseInputFiles(InputKindInfo(kind).dialogFilter.toString(), chosenFiles_,
                                                       dialogs_.chooseFiles, dialogs_.tellTooManyFiles);
        if (outcome == ChoiceOutcome::TooMany)
            return;
        for (const QString& path : chosenFiles_) {
            sink.SetStatus(path);
            sink.ProcessEvents();
            if (!session.ReadChosenFile(path, kind, sink))
                return;
        }
    });
}

}  // namespace skarvel
