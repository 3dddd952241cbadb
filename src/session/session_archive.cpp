#include "session/session.h"

#include "archive/sqlite_store.h"

namespace skarvel {

namespace {

ArchiveOpener WritingTo(const QString& archive)
{
    return [archive](QString& problem) { return OpenSqliteArchive(archive, ArchiveAccess::Write, problem); };
}

}  // namespace

QString Session::ImportIntoArchive(const QString& archive, const QStringList& inputs, Feedback& sink,
                                   ImportSummary& summary)
{
    // Told on the writer's thread, read once it has ended.
    QString problem;
    ArchiveWriter writer(WritingTo(archive), {}, [&problem](const QString& line) { problem = line; });
    if (const QString notOpened = writer.Start(); !notOpened.isEmpty())
        return notOpened;
    ImportInputs(inputs, writer, sink, summary);
    writer.Finish();
    summary.counts = writer.Counts();
    summary.noTelemetry = writer.NoTelemetry();
    return problem;
}

QString Session::ArchiveProblem(const QString& archive)
{
    QString problem;
    WritingTo(archive)(problem);
    return problem;
}

QString Session::RedecodeArchive(const QString& archive, RedecodeCounts& counts)
{
    QString problem;
    const std::unique_ptr<ArchiveStore> store = OpenSqliteArchive(archive, ArchiveAccess::Write, problem);
    if (store && !store->Redecode(counts))
        problem = store->Problem();
    return problem;
}

void Session::StartLiveArchive(const QString& archive, const QString& station, ArchiveWriter::Report report)
{
    StopLiveArchive();
    ArchiveWriter::Settings settings;
    settings.station = station;
    settings.live = true;
    liveArchive_ = std::make_unique<ArchiveWriter>(WritingTo(archive), settings, std::move(report));
    liveArchive_->Start();
    state_.streams.Subscribe(*liveArchive_);
}

std::optional<Session::ArchiveRecords> Session::OpenArchiveRange(const QString& archive, const TimeRange& range,
                                                                 QString& problem)
{
    const std::unique_ptr<ArchiveStore> store = OpenSqliteArchive(archive, ArchiveAccess::Read, problem);
    if (!store)
        return std::nullopt;
    ArchiveRecords opened{std::make_unique<ArchiveRange>(archive, range), {}};
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const std::optional<RangeTally> tally = store->Tally(table, range);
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
    state_.streams.Unsubscribe(*liveArchive_);
    liveArchive_->Finish();
    liveArchive_.reset();
}

}  // namespace skarvel
