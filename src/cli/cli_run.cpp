#include "cli/cli_run.h"

#include "cli/cli_frame.h"
#include "cli/cli_live.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_sink.h"
#include "cli/cli_summary.h"
#include "export/json_lines.h"
#include "export/output_name.h"
#include "export/tables_csv.h"
#include "inputs/input_file.h"
#include "session/session.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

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
    if (options.tablesBase) {
        for (TableKind table : {TableKind::Beacon, TableKind::Obc})
            paths << *options.tablesBase + TableCsvEnding(table);
    }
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

void ReadInputs(const QStringList& inputs, Session& session, CliSink& sink)
{
    for (const QString& input : inputs) {
        // Appended as a drop on the chart would: nothing is reset between files.
        sink.SetCurrentFile(QFileInfo(input).fileName());
        session.ReadFile(input, *InputKindOf(input), sink);
    }
}

// The outputs only read the tables, so each is formatted and written on a thread of its own
// (each with its own locale object), as it is formatted; their problems are told in the order
// the outputs were given. The two magnetometer files share a running direction, so one
// thread writes both, MMC first.
bool WriteOutputs(const CliOptions& options, const Session& session)
{
    std::vector<std::future<QStringList>> outputs;
    const auto write = [&](auto writeFiles) { outputs.push_back(std::async(std::launch::async, writeFiles)); };
    if (options.csvPath) {
        write([&, path = *options.csvPath, locale = QLocale()] {
            return QStringList({WriteCliOutput(path, [&](TextStream& out) { session.BeaconCsv(locale, out); })});
        });
    }
    if (options.magBase) {
        write([&, base = *options.magBase, locale = QLocale()] {
            double dir = 0;
            const auto file = [&](Magnetometer magnetometer, const QString& ending) {
                return WriteCliOutput(base + ending,
                                      [&](TextStream& out) { session.MagFile(magnetometer, locale, dir, out); });
            };
            const QString mmc = file(Magnetometer::Mmc, QStringLiteral("_mmc_mag.csv"));
            return QStringList({mmc, file(Magnetometer::Mpu, QStringLiteral("_mpu_mag.csv"))});
        });
    }
    if (options.tlmPath) {
        write([&, path = *options.tlmPath, locale = QLocale(), record = options.tlmRecord] {
            return QStringList({WriteCliOutput(path, session.TlmReport(record, locale))});
        });
    }
    if (options.jsonPath) {
        write([&, path = *options.jsonPath] {
            return QStringList({WriteCliOutput(path, [&](TextStream& out) { session.JsonLines(out); })});
        });
    }
    if (options.tablesBase) {
        for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
            write([&, path = *options.tablesBase + TableCsvEnding(table), table] {
                return QStringList({WriteCliOutput(path, [&](TextStream& out) { session.TableCsv(table, out); })});
            });
        }
    }

    bool written = true;
    for (std::future<QStringList>& output : outputs) {
        // Each thread gives one text per file it wrote: empty, or why the file was not written.
        for (const QString& problem : output.get()) {
            if (!problem.isEmpty()) {
                ReportError(problem);
                written = false;
            }
        }
    }
    return written;
}

}  // namespace

int RunCli(const CliOptions& options)
{
    if (options.live)
        return RunLiveCli(options);
    if (options.localeName)
        QLocale::setDefault(QLocale(*options.localeName));
    if (options.frameText)
        return RunFrameDecoding(*options.frameText, QLocale());
    if (!OutputsAreSound(options))
        return UsageError;
    if (!std::all_of(options.inputs.begin(), options.inputs.end(), CheckReadable))
        return Failure;

    Session session;
    const RecordTables& tables = session.State().tables;
    CliSink sink(options.log ? stdout : nullptr, isatty(fileno(stderr)) == 1, options.dedupe);
    ReadInputs(options.inputs, session, sink);
    if (sink.InputFailed())
        return Failure;

    if (!options.HasOutput())
        return WriteOutput(QStringLiteral("-"), SummaryText(tables, sink.Tally()).toStdString()) ? Success : Failure;
    // The window can show any record number up to the larger count.
    const int shownRecords = std::max(tables.BeaconCount, tables.ObcCount);
    if (options.tlmPath && options.tlmRecord > shownRecords) {
        ReportError(
            QStringLiteral("--record %1: the tables hold records 1 to %2").arg(options.tlmRecord).arg(shownRecords));
        return UsageError;
    }
    return WriteOutputs(options, session) ? Success : Failure;
}

}  // namespace skarvel
