#include "cli/cli_run.h"

#include "cli/cli_archive.h"
#include "cli/cli_frame.h"
#include "cli/cli_live.h"
#include "cli/cli_options.h"
#include "cli/cli_outputs.h"
#include "cli/cli_sink.h"
#include "cli/cli_summary.h"
#include "core/record_sequence.h"
#include "session/output_file.h"
#include "session/session.h"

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

// The readers take an unreadable or oversized file as empty; here that is an error the user
// must hear of before anything is read.
bool CheckReadable(const QString& path)
{
    const QString problem = UnreadableInputProblem(path);
    if (!problem.isEmpty())
        ReportError(problem);
    return problem.isEmpty();
}

void ReadInputs(const QStringList& inputs, Session& session, CliSink& sink)
{
    for (const QString& input : inputs) {
        // Appended as a drop on the chart would: nothing is reset between files.
        sink.SetCurrentFile(QFileInfo(input).fileName());
        session.ReadFile(input, *InputKindOf(input), sink);
    }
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
    if (options.archive)
        return RunArchiveCli(options);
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
        ? WriteOutputs(options, TablesSequence(tables), &session)
        : WriteOutput(QStringLiteral("-"),
                      (SummaryText(tables, sink.Tally())
                       + (options.limits ? LimitsSummaryText(TablesSequence(tables), *options.limits) : QString()))
                          .toStdString());
    // What was stored is written all the same; the status tells a script that it is not all.
    const QString notStored = NotStoredText(sink.Tally());
    if (!notStored.isEmpty())
        ReportError(notStored);
    return written && notStored.isEmpty() ? Success : Failure;
}

}  // namespace skarvel
