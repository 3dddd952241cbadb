#include "cli/cli_run.h"

#include "cli/cli_frame.h"
#include "cli/cli_live.h"
#include "cli/cli_options.h"
#include "cli/cli_sink.h"
#include "cli/cli_summary.h"
#include "session/output_file.h"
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
    const QString problem = UnreadableInputProblem(path);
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
    if (options.magBase) {
        for (Magnetometer magnetometer : {Magnetometer::Mmc, Magnetometer::Mpu})
            paths << MagOutputName(*options.magBase, magnetometer);
    }
    if (options.tablesBase) {
        for (TableKind table : {TableKind::Beacon, TableKind::Obc})
            paths << TableOutputName(*options.tablesBase, table);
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
// the outputs were given, MMC before MPU.
bool WriteOutputs(const CliOptions& options, const Session& session)
{
    // Each thread gives why its file was not written, or nothing.
    std::vector<std::future<QString>> outputs;
    const auto write = [&](const QString& path, const TextProducer& produce) {
        outputs.push_back(std::async(std::launch::async, [path, produce] { return WriteCliOutput(path, produce); }));
    };
    if (options.csvPath)
        write(*options.csvPath, [&, locale = QLocale()](TextStream& out) { session.BeaconCsv(locale, out); });
    if (options.magBase) {
        for (Magnetometer magnetometer : {Magnetometer::Mmc, Magnetometer::Mpu}) {
            write(
                MagOutputName(*options.magBase, magnetometer),
                [&, magnetometer, locale = QLocale()](TextStream& out) { session.MagFile(magnetometer, locale, out); });
        }
    }
    if (options.tlmPath) {
        write(*options.tlmPath, [&, record = options.tlmRecord, locale = QLocale()](TextStream& out) {
            out.Text().append(session.TlmReport(record, locale));
        });
    }
    if (options.jsonPath)
        write(*options.jsonPath, [&](TextStream& out) { session.JsonLines(out); });
    if (options.tablesBase) {
        for (TableKind table : {TableKind::Beacon, TableKind::Obc})
            write(TableOutputName(*options.tablesBase, table),
                  [&, table](TextStream& out) { session.TableCsv(table, out); });
    }

    bool written = true;
    for (std::future<QString>& output : outputs) {
        if (const QString problem = output.get(); !problem.isEmpty()) {
            ReportError(problem);
            written = false;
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
    sink.Watch(session.State().streams);
    ReadInputs(options.inputs, session, sink);
    if (sink.InputFailed())
        return Failure;

    // The window can show any record number up to the larger count.
    const int shownRecords = std::max(tables.BeaconCount, tables.ObcCount);
    if (options.tlmPath && options.tlmRecord > shownRecords) {
        ReportError(
            QStringLiteral("--record %1: the tables hold records 1 to %2").arg(options.tlmRecord).arg(shownRecords));
        return UsageError;
    }
    const bool written = options.HasOutput()
        ? WriteOutputs(options, session)
        : WriteOutput(QStringLiteral("-"), SummaryText(tables, sink.Tally()).toStdString());
    // What was stored is written all the same; the status tells a script that it is not all.
    const QString notStored = NotStoredText(sink.Tally());
    if (!notStored.isEmpty())
        ReportError(notStored);
    return written && notStored.isEmpty() ? Success : Failure;
}

}  // namespace skarvel
