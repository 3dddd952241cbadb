#pragma once

#include "cli/cli_live_options.h"
#include "core/limits.h"
#include "core/reception_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace skarvel {

// What the command line asks for. An output path of "-" means standard output.
struct CliOptions {
    QStringList inputs;
    std::optional<QString> csvPath;
    std::optional<QString> magBase;
    std::optional<QString> tlmPath;
    int tlmRecord = 0;
    std::optional<QString> jsonPath;
    std::optional<QString> tablesBase;
    std::optional<QString> localeName;
    // One frame to decode on its own, or "-": one per line of standard input.
    std::optional<QString> frameText;
    bool log = false;
    bool dedupe = false;
    // The mission archive: inputs are added to it, outputs come from it (the records of
    // [from, to)), or with redecode its frames are decoded again.
    std::optional<QString> archive;
    std::optional<UtcMilliseconds> from;
    std::optional<UtcMilliseconds> to;
    bool redecode = false;
    // With copyTo the archive's records of [from, to), with every reception, go into that archive.
    std::optional<QString> copyTo;
    // The limits of --limits FILE with --limits-set NAME over its base; --limits-report FILE.
    std::optional<LimitSet> limits;
    std::optional<QString> limitsReport;
    // --on-limit COMMAND of a live run, split into the program and its arguments.
    std::optional<QStringList> onLimit;
    // Set for a live run (--kiss-tcp): no inputs, --json streams.
    std::optional<LiveCliOptions> live;

    bool HasOutput() const { return csvPath || magBase || tlmPath || jsonPath || tablesBase || limitsReport; }
};

struct CliParseResult {
    std::optional<CliOptions> options;  // empty: help or the version was asked for, or usage error
    bool helpRequested = false;
    QString helpText;
    bool versionRequested = false;
    QString usageError;
};

// arguments[0] is the program name.
CliParseResult ParseCliArguments(const QStringList& arguments);

}  // namespace skarvel
