#include "inputs/open_commands.h"

#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "inputs/command_gate.h"
#include "inputs/input_window.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/line_ends.h"
#include "inputs/satnogs_reader.h"

namespace skarvel {

struct OpenCommand {
    QStringView filter;
    bool resetsObcCount;
    bool normalisesLineEnds;
    void (*read)(const QString& path, ProgramState& state, TelemetrySink& sink);
};

namespace {

constexpr OpenCommand OpenKissFile{u"KISS Files (*.kss);;All Files (*)", true, false, ReadKissFile};
constexpr OpenCommand OpenSatnogsCsv{u"Log Files (*.csv);;All Files (*)", false, true, ReadSatnogsCsv};

enum class Preparation { Read, PassOver, Stop };

// A SatNOGS export gets CR LF line ends before it is read. A file that is not text (a KISS
// capture still in the list from "Open KISS File") is passed over untouched; one that could
// not be read or rewritten stops the command, and the status line says which and why.
Preparation PrepareSatnogsFile(const QString& path, TelemetrySink& sink)
{
    const LineEndsResult result = NormaliseLineEnds(path, sink);
    switch (result.outcome) {
    case LineEndsOutcome::Rewritten:
    case LineEndsOutcome::Unchanged:
        return Preparation::Read;
    case LineEndsOutcome::TooLarge:
        // The reader takes LF line ends as they are.
        sink.LogLine(path + QStringLiteral(": left with LF line ends, since with CR LF it would be larger than %1 MiB")
                                .arg(InputFileLimit / (1024 * 1024)));
        return Preparation::Read;
    case LineEndsOutcome::NotText:
        sink.LogLine(path + QStringLiteral(": not a text file, passed over"));
        return Preparation::PassOver;
    case LineEndsOutcome::Failed:
        break;
    }
    sink.SetStatus(result.problem + QStringLiteral("; reading stopped"));
    return Preparation::Stop;
}

}  // namespace

OpenCommands::OpenCommands(InputWindow& window, Dialogs dialogs) : window_(window), dialogs_(std::move(dialogs)) {}

void OpenCommands::MnuOpenKISSFileClicked()
{
    Run(OpenKissFile);
}

void OpenCommands::MnuOpenServerLogClicked()
{
    Run(OpenSatnogsCsv);
}

void OpenCommands::Run(const OpenCommand& command)
{
    window_.Gate().Pass(window_.Sink(), [&] { Load(command); });
}

void OpenCommands::Load(const OpenCommand& command)
{
    ProgramState& state = window_.State();
    TelemetrySink& sink = window_.Sink();
    window_.FillChannelCatalogue();
    window_.ClearRecordView();
    state.tables.SetCount(TableKind::Beacon, 0);
    if (command.resetsObcCount)
        state.tables.SetCount(TableKind::Obc, 0);
    window_.ClearLog();
    const ChoiceOutcome outcome =
        ChooseInputFiles(command.filter.toString(), list3_, dialogs_.chooseFiles, dialogs_.tellTooManyFiles);
    if (outcome == ChoiceOutcome::TooMany)
        return;

    for (const QString& path : list3_) {
        sink.SetStatus(path);
        sink.ProcessEvents();
        if (command.normalisesLineEnds) {
            const Preparation preparation = PrepareSatnogsFile(path, sink);
            if (preparation == Preparation::PassOver)
                continue;
            if (preparation == Preparation::Stop)
                return;
        }
        // InputPath names a file only once it is handed to a reader.
        state.InputPath = path;
        command.read(path, state, sink);
    }
}

}  // namespace skarvel
