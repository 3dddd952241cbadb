/*
 * Menu handlers for the exports. Each calls its writer with the input path, the loaded tables or
 * the shown texts, and the default QLocale, then puts the writer's Status text in the status line.
 */
#include "ui/export_commands.h"

#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "export/beacon_csv.h"
#include "export/mag_files.h"

#include <QLocale>

namespace skarvel {

void WriteCSVFileClicked(const ProgramState& state, TelemetrySink& sink)
{
    sink.SetStatus(WriteCsvFile(state.InputPath, state.tables, QLocale()).Status);
}

void WriteTLMFileClicked(ProgramState& state, const TlmReportTexts& shown, TelemetrySink& sink)
{
    sink.SetStatus(WriteTlmFile(state.InputPath, shown, QLocale()).Status);
}

void MnuWriteMagFileClicked(ProgramState& state, TelemetrySink& sink)
{
    sink.SetStatus(WriteMagFiles(state.InputPath, state.tables, QLocale()).Status);
}

}  // namespace skarvel
