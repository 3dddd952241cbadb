#include "cli/cli_run.h"

#include "cli/cli_options.h"
#include "cli/cli_sink.h"
#include "cli/json_lines.h"
#include "core/program_state.h"
#include "export/beacon_csv.h"
#include "export/export_file.h"
#include "export/mag_files.h"
#include "export/record_texts.h"
#include "export/tlm_report.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace skarvel {

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int UsageError = 2;

void ReportError(const QString& message)
{
    std::fprintf(stderr, "skarvel-cli: %s\n", qPrintable(message));
}

// The readers take an unreadable file as empty; here that is an error the user must hear of.
bool CheckReadable(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        ReportError(path + QStringLiteral(" cannot be read: it is a folder"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(path + QStringLiteral(" cannot be read: ") + file.errorString());
        return false;
    }
    return true;
}

bool WriteOutput(const QString& path, const std::string& bytes)
{
    if (path == QStringLiteral("-")) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0)
            return true;
        ReportError(QStringLiteral("standard output could not be written"));
        return false;
    }
    const ExportResult result = WriteExportFile(path, bytes);
    if (!result.Ok)
        ReportError(result.Status);
    return result.Ok;
}

void ReadInputs(const QStringList& inputs, ProgramState& state, CliSink& sink)
{
    for (const QString& input : inputs) {
        // Appended as a drop on the chart would: nothing is reset between files.
        state.InputPath = input;
        sink.SetCurrentFile(QFileInfo(input).fileName());
        if (InputKindOf(input) == InputKind::KissCapture)
            ReadKissFile(input, state, sink);
        else
            ReadSatnogsCsv(input, state, sink);
    }
}

bool WriteOutputs(const CliOptions& options, const ProgramState& state)
{
    const QLocale locale;
    bool written = true;
    if (options.csvPath)
        written = WriteOutput(*options.csvPath, BeaconCsvText(state.tables, locale)) && written;
    if (options.magBase) {
        const MagFilesText texts = MagFilesTexts(state.tables, locale);
        written = WriteOutput(*options.magBase + QStringLiteral("_mmc_mag.csv"), texts.Mmc) && written;
        written = WriteOutput(*options.magBase + QStringLiteral("_mpu_mag.csv"), texts.Mpu) && written;
    }
    if (options.tlmPath) {
        const TlmReportTexts texts = CatalogueReportTexts(RecordValueTexts(state.tables, options.tlmRecord, locale));
        written = WriteOutput(*options.tlmPath, TlmReportText(texts, locale)) && written;
    }
    if (options.jsonPath)
        written = WriteOutput(*options.jsonPath, JsonLinesText(state.tables)) && written;
    return written;
}

}  // namespace

int RunCli(const CliOptions& options)
{
    if (options.localeName)
        QLocale::setDefault(QLocale(*options.localeName));
    if (!std::all_of(options.inputs.begin(), options.inputs.end(), CheckReadable))
        return Failure;

    ProgramState state;
    CliSink sink(options.HasOutput() ? nullptr : stdout, isatty(fileno(stderr)) == 1);
    ReadInputs(options.inputs, state, sink);

    if (!options.HasOutput()) {
        std::printf("beacon records: %d\nOBC records: %d\n", state.tables.BeaconCount, state.tables.ObcCount);
        return Success;
    }
    // The window can show any record number up to the larger count.
    const int shownRecords = std::max(state.tables.BeaconCount, state.tables.ObcCount);
    if (options.tlmPath && options.tlmRecord > shownRecords) {
        ReportError(QStringLiteral("--record %1: the tables hold records 1 to %2")
                        .arg(options.tlmRecord)
                        .arg(shownRecords));
        return UsageError;
    }
    return WriteOutputs(options, state) ? Success : Failure;
}

}  // namespace skarvel
