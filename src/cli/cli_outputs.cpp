/*
 * Checks and writes the outputs the command-line options name. OutputPaths gathers every named
 * output, expanding the magnetometer base into an MMC and an MPU file and the tables base into a
 * beacon and an OBC file. OutputsAreSound compares that list with the archive, with the inputs and
 * with itself before anything is written. WriteOutputs then starts one asynchronous task per
 * output, each streaming its formatter's text through WriteCliOutput, and reports their failures
 * in the order the tasks were started.
 */
#include "cli/cli_outputs.h"

#include "cli/cli_options.h"
#include "session/output_file.h"
#include "session/session.h"

#include <QLocale>

#include <cstdio>
#include <future>
#include <vector>

namespace skarvel {

namespace {

// Every output the options name, standard output ("-") included.
QStringList OutputPaths(const CliOptions& options)
{
    QStringList paths;
    // Only the options that name a single file are listed here; the two bases below each stand for
    // two files.
    for (const auto& path : {options.csvPath, options.tlmPath, options.jsonPath, options.limitsReport})
        if (path)
            paths << *path;
    // Each expanded name is checked like any other path, so a base that yields a name also given
    // to another option is caught as a repeat.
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

}  // namespace

void ReportError(const QString& message)
{
    std::fprintf(stderr, "skarvel-cli: %s\n", qPrintable(message));
}

bool WriteOutput(const QString& path, const std::string& bytes)
{
    const QString problem = WriteCliOutput(path, bytes);
    if (!problem.isEmpty())
        ReportError(problem);
    return problem.isEmpty();
}

bool OutputsAreSound(const CliOptions& options)
{
    const QStringList outputs = OutputPaths(options);
    // The archive is neither: it is only ever added to.
    if (options.archive) {
        // Standard output is skipped because "-" names no file on disk that could be the archive.
        for (const QString& file : outputs + options.inputs) {
            if (file != QStringLiteral("-") && SameFile(file, *options.archive)) {
                ReportError(file + QStringLiteral(" is the archive: it is no input and no output"));
                return false;
            }
        }
    }
    // Each output is compared with every input and with each earlier output, so each pair is
    // compared once and the message names the later one: for outputs a.csv, b.json, a.csv the
    // match is found at i = 2, j = 0.
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (const QString& input : options.inputs) {
            if (outputs[i] != QStringLiteral("-") && SameFile(outputs[i], input)) {
                ReportError(outputs[i] + QStringLiteral(" is an input file: an output never replaces an input"));
                return false;
            }
        }
        for (qsizetype j = 0; j < i; ++j) {
            // SameOutput counts two "-" as one output, so two outputs both sent to standard output
            // are refused here.
            if (SameOutput(outputs[i], outputs[j])) {
                ReportError(outputs[i] + QStringLiteral(" is named as an output twice"));
                return false;
            }
        }
    }
    return true;
}

bool WriteOutputs(const CliOptions& options, const RecordSequence& records, const Session* tables)
{
    // Each thread gives why its file was not written, or nothing.
    std::vector<std::future<QString>> outputs;
    // The task takes its own copies of the path and the producer; the producers capture records,
    // tables, limits and options by reference, which stays valid because every future is waited on
    // below before the function returns.
    const auto write = [&](const QString& path, const TextProducer& produce) {
        outputs.push_back(std::async(std::launch::async, [path, produce] { return WriteCliOutput(path, produce); }));
    };
    if (options.csvPath)
        write(*options.csvPath, [&, locale = QLocale()](TextStream& out) { Session::BeaconCsv(records, locale, out); });
    if (options.magBase) {
        for (Magnetometer magnetometer : {Magnetometer::Mmc, Magnetometer::Mpu}) {
            write(MagOutputName(*options.magBase, magnetometer),
                  [&, magnetometer, locale = QLocale()](TextStream& out) {
                      Session::MagFile(records, magnetometer, locale, out);
                  });
        }
    }
    // Without tables no TLM task is started, so that path is then neither written nor reported.
    if (options.tlmPath && tables) {
        write(*options.tlmPath, [&, record = options.tlmRecord, locale = QLocale()](TextStream& out) {
            out.Text().append(tables->TlmReport(record, locale));
        });
    }
    // A null pointer here means no limit set was given.
    const LimitSet* limits = options.limits ? &*options.limits : nullptr;
    if (options.jsonPath)
        write(*options.jsonPath, [&](TextStream& out) { Session::JsonLines(records, out, limits); });
    if (options.limitsReport)
        write(*options.limitsReport, [&](TextStream& out) { Session::LimitsReport(records, *limits, out); });
    if (options.tablesBase) {
        for (TableKind table : {TableKind::Beacon, TableKind::Obc})
            write(TableOutputName(*options.tablesBase, table),
                  [&, table](TextStream& out) { Session::TableCsv(records, table, out); });
    }

    bool written = true;
    // get blocks until that task ends, so problems are reported in the order the tasks were
    // started, not the order they finish, and every task is drained even after an earlier one
    // failed.
    for (std::future<QString>& output : outputs) {
        if (const QString problem = output.get(); !problem.isEmpty()) {
            ReportError(problem);
            written = false;
        }
    }
    return written;
}

}  // namespace skarvel
