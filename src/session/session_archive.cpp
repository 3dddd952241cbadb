/*
 * Carries the archive side of Session: the command-line import, checking, copying and redecoding
 * archives, the live archive writer fed by the state's record streams, and loading or exporting a
 * time range of an archive. Each operation opens its own ArchiveStore through OpenArchive and
 * hands back a problem text for a failure. StartLiveArchive subscribes the writer to
 * state_.streams, and StopLiveArchive unsubscribes it before finishing it. LoadArchiveRange runs
 * inside the command gate and either fills both tables or leaves both empty.
 */
#include "session/session.h"

#include "archive/archive_copy.h"
#include "archive/archive_open.h"
#include "archive/postgres_connection.h"
#include "export/file_commit.h"
#include "export/json_lines.h"
#include "export/tables_csv.h"
#include "session/output_file.h"

#include <QDir>
#include <QFileInfo>

namespace skarvel {

namespace {

// The returned opener holds the path by value and opens the archive for writing each time it is
// called, so ArchiveWriter can try a failing archive again and ArchiveProblem can try it once.
ArchiveOpener WritingTo(const QString& archive)
{
    return [archive](QString& problem) { return OpenArchive(archive, ArchiveAccess::Write, problem); };
}

}  // namespace

QString Session::ImportIntoArchive(const QString& archive, const QStringList& inputs, Feedback& sink,
                                   ImportSummary& summary)
{
    // skarvel-cli's import runs to its end.
    const std::atomic<bool> never{false};
    return ImportIntoArchiveFile(archive, inputs, sink, summary, never);
}

QString Session::ArchiveProblem(const QString& archive)
{
    QString problem;
    // Opening for writing is the check itself: the store is dropped at once and only the problem
    // text OpenArchive set is kept.
    WritingTo(archive)(problem);
    return problem;
}

QString Session::CopyArchive(const QString& from, const QString& to, const TimeRange& range, AddCounts& counts)
{
    // An archive read while it is written to would lock itself out.
    const bool same =
        IsServerArchive(from) ? from == to : QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath();
    // Server archives are compared by their name as given, file archives by absolute path, so
    // "a.db" and "./a.db" count as the same.
    if (same)
        return QStringLiteral("%1 is the archive copied: it cannot be copied into itself").arg(to);
    QString problem;
    const std::unique_ptr<ArchiveStore> source = OpenArchive(from, ArchiveAccess::Read, problem);
    if (!source)
        return problem;
    const std::unique_ptr<ArchiveStore> target = OpenArchive(to, ArchiveAccess::Write, problem);
    if (!target)
        return problem;
    // counts is changed only when the copy gives counts back; the text returned is whatever
    // problem holds then.
    const std::optional<AddCounts> copied = skarvel::CopyArchive(*source, *target, range, problem);
    if (copied)
        counts = *copied;
    return problem;
}

QString Session::RedecodeArchive(const QString& archive, RedecodeCounts& counts)
{
    QString problem;
    const std::unique_ptr<ArchiveStore> store = OpenArchive(archive, ArchiveAccess::Write, problem);
    // A store that failed to open leaves OpenArchive's problem; one that opened but failed to
    // redecode gives its own Problem().
    if (store && !store->Redecode(counts))
        problem = store->Problem();
    return problem;
}

void Session::StartLiveArchive(const QString& archive, const QString& station, ArchiveWriter::Report report)
{
    // Any earlier live archive is finished first, so at most one writer hears the streams.
    StopLiveArchive();
    ArchiveWriter::Settings settings;
    settings.station = station;
    settings.live = true;
    // While the archive fails, live frames wait on disk beside the daily captures.
    if (!config_.CapturePath.isEmpty())
        settings.spoolPath = QDir(config_.CapturePath).filePath(ArchiveSpoolName.toString());
    liveArchive_ = std::make_unique<ArchiveWriter>(WritingTo(archive), settings, std::move(report));
    // The writer is started before it is subscribed, so it runs by the time the first record
    // reaches it.
    liveArchive_->Start();
    state_.streams.Subscribe(*liveArchive_);
}

void Session::StartSettingsArchive(ArchiveWriter::Report report)
{
    const QString& archive = config_.ArchivePath;
    // Without an ARCHIVE setting this returns before StartLiveArchive, so a live archive already
    // running is kept.
    if (archive.isEmpty())
        return;
    // The user's data folder is the program's to fill; a folder conf.ini names is the user's
    // to make, and until then the archive is tried again.
    if (archive == DefaultArchivePath())
        QDir().mkpath(QFileInfo(archive).path());
    StartLiveArchive(archive, config_.Forward.callsign, std::move(report));
}

void Session::ImportInBackground(const QStringList& inputs, Feedback& sink)
{
    // An import asked for while one runs, or with no settings archive, is dropped without a word
    // to the sink.
    if (!config_.ArchivePath.isEmpty() && !import_.Running())
        import_.Start(config_.ArchivePath, inputs, sink);
}

std::optional<Session::ArchiveRecords> Session::OpenArchiveRange(const QString& archive, const TimeRange& range,
                                                                 QString& problem)
{
    const std::unique_ptr<ArchiveStore> store = OpenArchive(archive, ArchiveAccess::Read, problem);
    if (!store)
        return std::nullopt;
    // The range is built from the path alone, not from this store, which is closed on return.
    ArchiveRecords opened{std::make_unique<ArchiveRange>(archive, range), {}};
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const std::optional<RangeTally> tally = store->Tally(table, range);
        // A failing tally of either table gives no result at all, never one table's tally alone.
        if (!tally) {
            problem = store->Problem();
            return std::nullopt;
        }
        opened.tallies[table == TableKind::Beacon ? 0 : 1] = *tally;
    }
    return opened;
}

void Session::StopLiveArchive()
{
    if (!liveArchive_)
        return;
    // Unsubscribed before Finish, so no record arrives while the writer adds what waits.
    state_.streams.Unsubscribe(*liveArchive_);
    liveArchive_->Finish();
    liveArchive_.reset();
}

std::optional<Session::ArchiveLoad> Session::LoadArchiveRange(ArchiveView& archive, const TimeRange& range,
                                                              Feedback& sink)
{
    // Stays nullopt when the gate refuses the command or the archive cannot be read.
    std::optional<ArchiveLoad> load;
    gate_.Pass(sink, [&] {
        ArchiveLoad loading;
        const std::optional<RangeTallies> tallies = archive.Tally(range);
        bool read = tallies.has_value();
        for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
            const size_t at = table == TableKind::Beacon ? 0 : 1;
            // Each table is emptied before read is checked, so after a failed tally both tables
            // end empty.
            state_.tables.SetCount(table, 0);
            if (!read)
                continue;
            const TableChannels channels = ChannelsOf(table);
            // Reserves min(tallied records, RecordLimit) slots rather than the whole range.
            state_.tables.Reserve(table, static_cast<int>(std::min<qint64>((*tallies)[at].records, RecordLimit)));
            // Only the newest RecordLimit records of the range are read; a failed read makes read
            // false, which skips the OBC table and empties both below.
            read = archive.ReadNewest(table, range, RecordLimit, [&](const ArchivedRecord& record) {
                const std::optional<RecordSlot> slot = state_.tables.AppendRecord(table, record.stamp, record.time);
                // A record AppendRecord refuses is skipped and not counted as loaded.
                if (!slot)
                    return;
                for (int k = 0; k < channels.count; ++k)
                    slot->Values[static_cast<size_t>(channels.firstChannel + k)] = record.own[k];
                slot->Filled = record.filled;
            });
            loading.loaded[at] = state_.tables.Count(table);
            // What the tally counted beyond what was loaded, never negative: tally 1200 and 1000
            // loaded give 200.
            loading.leftOut[at] = std::max<qint64>(0, (*tallies)[at].records - loading.loaded[at]);
        }
        if (!read) {
            // Half a range would pass for all of it.
            state_.tables.SetCount(TableKind::Beacon, 0);
            state_.tables.SetCount(TableKind::Obc, 0);
            sink.SetStatus(archive.Problem());
            return;
        }
        // InputPath becomes the archive's folder plus the range's name, a file that need not
        // exist, so later exports are named after the range.
        state_.InputPath = QDir(ArchiveFolder(archive.Path())).filePath(ArchiveRangeName(range));
        for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
            // Subscribers hear of records 1..count of each non-empty table only once both are
            // filled, and then of the load's end.
            if (const int count = state_.tables.Count(table); count > 0)
                state_.streams.RecordsComplete(table, 1, count);
        }
        state_.streams.LoadFinished(archive.Path());
        sink.SetStatus(ArchiveLoadStatus(ArchiveRangeName(range), loading.loaded, loading.leftOut));
        load = loading;
    });
    return load;
}

QString Session::ArchiveFolder(const QString& archive) const
{
    // A server's archive has no folder: its exports go where the station's captures do.
    return IsServerArchive(archive) ? QDir(config_.CapturePath).absolutePath() : QFileInfo(archive).absolutePath();
}

ExportResult Session::WriteArchiveSpan(const QString& archive, const TimeRange& span, const QString& folder)
{
    const QString beaconEnding = TableCsvEnding(TableKind::Beacon);
    const QString obcEnding = TableCsvEnding(TableKind::Obc);
    const ExportFileKind kinds[] = {
        {beaconEnding, IsBeaconTableCsvFile}, {obcEnding, IsObcTableCsvFile}, {u".jsonl", IsJsonLinesFile}};
    const QString base = QDir(folder).filePath(ArchiveRangeName(span));
    // The base is one where none of the three names is held by a file of another kind; with none
    // left, nothing is written and the beacon file is named.
    const std::optional<ChosenBase> chosen = ChooseExportBase(base, kinds, {});
    if (!chosen)
        return NotWritten(base + beaconEnding, QStringLiteral("every name for it is taken by other files"));
    // The range is read as each producer writes; a read failure shows in records.Problem(), which
    // is reported ahead of the file's own problem.
    const ArchiveRange records(archive, span);
    const TextProducer producers[] = {
        [&](TextStream& out) { TableCsv(records, TableKind::Beacon, out); },
        [&](TextStream& out) { TableCsv(records, TableKind::Obc, out); },
        [&](TextStream& out) { JsonLines(records, out); },
    };
    QStringList written;
    // Written in order beacon, OBC, JSON Lines; the first failure stops the rest, and the status
    // names the files already written before the failure.
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const QString path = chosen->base + kinds[i].ending.toString();
        if (const QString problem = WriteCliOutput(path, producers[i]); !problem.isEmpty()) {
            const ExportResult failed{false, records.Problem().isEmpty() ? problem : records.Problem()};
            return written.isEmpty() ? failed : ExportResult{false, Written(written).Status + u"; "_qs + failed.Status};
        }
        written << path;
    }
    return Written(written);
}

}  // namespace skarvel
