#include "cli/cli_run.h"

#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_sink.h"
#include "cli/json_lines.h"
#include "core/program_state.h"
#include "export/beacon_csv.h"
#include "export/mag_files.h"
#include "export/output_name.h"
#include "export/record_texts.h"
#include "export/tlm_report.h"
#include "inputs/input_file.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <vector>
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

// The readers take an unreadable or oversized file as empty; here that is an error the user
// must hear of before anything is read.
bool CheckReadable(const QString& path)
{
    const QString problem = InputFileProblem(path);
    if (!problem.isEmpty())
        ReportError(problem);
    return problem.isEmpty();
}

bool WriteOutput(const QString& path, const std::string& bytes)
{
    const QString problem = WriteCliOutput(path, bytes);
    if (!problem.isEmpty())
        ReportError(problem);
    return problem.isEmpty();
}

// Every output the options name, standard output ("-") included.
QStringList OutputPaths(const CliOptions& options)
{
    QStringList paths;
    for (const auto& path : {options.csvPath, options.tlmPath, options.jsonPath})
        if (path)
            paths << *path;
    if (options.magBase)
        paths << *options.magBase + QStringLiteral("_mmc_mag.csv") << *options.magBase + QStringLiteral("_mpu_mag.csv");
    return paths;
}

// An output written over an input would destroy the very data it was made from, and two
// outputs into one would leave only the last.
bool OutputsAreSound(const CliOptions& options)
{
    const QStringList outputs = OutputPaths(options);
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (const QString& input : options.inputs) {
            if (outputs[i] != QStringLiteral("-") && SameFile(outputs[i], input)) {
                ReportError(outputs[i] + QStringLiteral(" is an input file: an output never replaces an input"));
                return false;
            }
        }
        for (qsizetype j = 0; j < i; ++j) {
            if (SameOutput(outputs[i], outputs[j])) {
                ReportError(outputs[i] + QStringLiteral(" is named as an output twice"));
                return false;
            }
        }
    }
    return true;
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

struct PendingOutput {
    QString path;
    std::future<std::string> text;
};

// The output texts only read the tables, so they are built side by side (each with its own
// locale object) and then written in the order given.
bool WriteOutputs(const CliOptions& options, const ProgramState& state)
{
    const RecordTables& tables = state.tables;
    std::vector<PendingOutput> outputs;
    const auto build = [&](const QString& path, auto makeText) {
        outputs.push_back({path, std::async(std::launch::async, makeText)});
    };
    if (options.csvPath)
        build(*options.csvPath, [&tables, locale = QLocale()] { return BeaconCsvText(tables, locale); });
    if (options.magBase) {
        // The MPU file goes on from the direction the MMC file ends with.
        const double mpuStart = FinalDirection(tables, MagSensor::Mmc, 0);
        build(*options.magBase + QStringLiteral("_mmc_mag.csv"), [&tables, locale = QLocale()] {
            double dir = 0;
            return MagFileText(tables, MagSensor::Mmc, locale, dir);
        });
        build(*options.magBase + QStringLiteral("_mpu_mag.csv"), [&tables, locale = QLocale(), mpuStart] {
            double dir = mpuStart;
            return MagFileText(tables, MagSensor::Mpu, locale, dir);
        });
    }
    if (options.tlmPath) {
        build(*options.tlmPath, [&tables, locale = QLocale(), record = options.tlmRecord] {
            return TlmReportText(CatalogueReportTexts(RecordValueTexts(tables, record, locale)), locale);
        });
    }
    if (options.jsonPath)
        build(*options.jsonPath, [&tables] { return JsonLinesText(tables); });

    bool written = true;
    for (PendingOutput& output : outputs)
        written = WriteOutput(output.path, output.text.get()) && written;
    return written;
}

}  // namespace

int RunCli(const CliOptions& options)
{
    if (options.localeName)
        QLocale::setDefault(QLocale(*options.localeName));
    if (!OutputsAreSound(options))
        return UsageError;
    if (!std::all_of(options.inputs.begin(), options.inputs.end(), CheckReadable))
        return Failure;

    ProgramState state;
    CliSink sink(options.HasOutput() ? nullptr : stdout, isatty(fileno(stderr)) == 1);
    ReadInputs(options.inputs, state, sink);
    if (sink.InputFailed())
        return Failure;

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
