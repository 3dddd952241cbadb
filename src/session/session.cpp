/*
 * Owns the program state and joins the window and skarvel-cli to readers, exports and the live
 * link. Dropped and opened files are read on a worker through load_, each file framed by
 * FileStarted and FileFinished steps replayed on the window's thread, while ReadFile reads
 * straight into the state. Loads and single-string decoding run through gate_.Pass. Exports are
 * named after the input path, the newest live frame's day or a default, and a successful export
 * remembers its folder for WriteShownSpan.
 */
#include "session/session.h"

#include "export/limits_report.h"

#include "core/feedback.h"
#include "core/record_sequence.h"
#include "export/beacon_csv.h"
#include "export/json_lines.h"
#include "export/output_name.h"
#include "export/record_texts.h"
#include "export/tables_csv.h"
#include "inputs/line_ends.h"
#include "inputs/storing_target.h"
#include "live/live_capture.h"

#include <QDir>
#include <QFileInfo>

namespace skarvel {

namespace {

// What becomes of a file chosen for a fresh load before it is read.
enum class Preparation { Read, PassOver, StopLoad };

// A SatNOGS export gets CR LF line ends first, where its kind asks for them.
Preparation PrepareChosenFile(const QString& path, InputKind kind, Feedback& sink)
{
    // A kind that does not ask for CR LF ends is read as it is, with no look at the file.
    if (!InputKindInfo(kind).normalisesLineEnds)
        return Preparation::Read;
    const LineEndsResult result = NormaliseLineEnds(path);
    switch (result.outcome) {
    case LineEndsOutcome::Rewritten:
    case LineEndsOutcome::Unchanged:
        break;
    case LineEndsOutcome::TooLarge:
        // The reader takes LF line ends as they are.
        sink.LogLine(path
                     + u": left with LF line ends, since with CR LF it would be larger than %1 MiB"_qs.arg(
                         InputFileLimit / (1024 * 1024)));
        break;
    case LineEndsOutcome::NotText:
        // A KISS capture still in the list from "Open KISS File": never rewritten.
        sink.LogLine(path + u": not a text file, passed over"_qs);
        return Preparation::PassOver;
    // A failed rewrite ends the whole load, not just this file, with the problem in the status.
    case LineEndsOutcome::Failed:
        sink.SetStatus(result.problem + u"; reading stopped"_qs);
        return Preparation::StopLoad;
    }
    return Preparation::Read;
}

// On the worker: one file read by its kind's reader, between the steps that start and end it on
// the window's thread. InputPath names a file only once it is handed to a reader.
void ReadOnWorker(const QString& path, InputKind kind, FrameStamp& stamp, BatchTarget& target)
{
    // FileStarted is queued before the read so the replay has the file's StoringTarget when its
    // frames arrive; FileFinished captures the stamp by value as the read left it, and it becomes
    // the state's last stamp on replay.
    target.Add([path](LoadReplay& replay) { replay.FileStarted(path); });
    const ReadOutcome outcome = InputKindInfo(kind).read(path, stamp, target);
    target.Add([kind, outcome, stamp](LoadReplay& replay) { replay.FileFinished(kind, outcome, stamp); });
}

}  // namespace

Session::Session(Config config) : config_(std::move(config))
{
    limitsProblem_ = limits_.Load(config_.LimitsPath, config_.LimitsSet);
}

Session::~Session()
{
    // Called in the body, so it runs while every member of the session still exists.
    StopLiveArchive();
}

void Session::ReadFile(const QString& path, InputKind kind, Feedback& sink)
{
    // Read on the calling thread into the state's own LastStamp, so the next file goes on from
    // where this one ended.
    state_.InputPath = path;
    StoringTarget target(path, state_, sink);
    const ReadOutcome outcome = InputKindInfo(kind).read(path, state_.LastStamp, target);
    target.Finish();
    if (outcome == ReadOutcome::NoFrameFound)
        sink.InputNotRead(WrongKindProblem(path, kind));
}

// The worker starts from a copy of the last stamp; each file's end gives the state its own.
void Session::ReadDroppedFiles(const QStringList& paths, Feedback& sink)
{
    if (paths.isEmpty())
        return;
    gate_.Pass(sink, [&] {
        // The read holds its own copies of the paths and the stamp rather than references into the
        // state; mutable lets each file's read advance the copied stamp for the next one.
        const auto read = [paths, stamp = state_.LastStamp](BatchTarget& target) mutable {
            for (const QString& path : paths) {
                // A stopped queue ends the loop between files; files not yet reached are never
                // started.
                if (target.Stopped())
                    return;
                target.Add([path](LoadReplay& replay) { replay.SetInputPath(path); });
                target.SetStatus(u"OLE File: "_qs + path);
                // A file of no known kind gets only a status message, and the loop goes on to the
                // next file.
                if (const std::optional<InputKind> kind = InputKindOf(path))
                    ReadOnWorker(path, *kind, stamp, target);
                else
                    target.SetStatus(UnknownKindProblem(path));
            }
        };
        load_.Start(read, sink);
    });
}

void Session::OpenFiles(InputKind kind, Feedback& sink, const std::function<QStringList()>& chooseFiles)
{
    gate_.Pass(sink, [&] {
        // The tables are emptied before the files are chosen, so a cancelled choice still leaves
        // them emptied.
        StartFreshLoad(kind);
        const QStringList files = chooseFiles();
        if (files.isEmpty())
            return;
        // Unlike a drop, no SetInputPath step is queued, so a passed-over file leaves InputPath as
        // it was.
        const auto read = [files, kind, stamp = state_.LastStamp](BatchTarget& target) mutable {
            for (const QString& path : files) {
                if (target.Stopped())
                    return;
                target.SetStatus(path);
                const Preparation preparation = PrepareChosenFile(path, kind, target);
                // StopLoad ends the loop so no later file is read; PassOver skips only this one.
                if (preparation == Preparation::StopLoad)
                    return;
                if (preparation == Preparation::Read)
                    ReadOnWorker(path, kind, stamp, target);
            }
        };
        load_.Start(read, sink);
    });
}

void Session::StartFreshLoad(InputKind kind)
{
    state_.tables.SetCount(TableKind::Beacon, 0);
    if (InputKindInfo(kind).freshLoadEmptiesObcTable)
        state_.tables.SetCount(TableKind::Obc, 0);
}

std::optional<SingleStringResult> Session::DecodeSingleString(QStringView text, Feedback& sink,
                                                              const ReplaceQuestion& mayReplace)
{
    std::optional<SingleStringResult> result;
    // result is set only if the gate runs the lambda; otherwise nothing is returned.
    gate_.Pass(sink, [&] { result = skarvel::DecodeSingleString(text, state_, mayReplace); });
    return result;
}

// Order of choice: the input's path, then the live capture file of the newest live frame's day
// when asked for, then the default; the first default given is kept in defaultName_, so later
// calls return it whatever default they pass.
QString Session::NamedAfter(QStringView defaultName, bool afterLiveDay)
{
    if (!state_.InputPath.isEmpty())
        return state_.InputPath;
    if (afterLiveDay && newestLiveFrame_ != UnknownTime)
        return LiveCaptureFilePath(config_.CapturePath, newestLiveFrame_);
    if (defaultName_.isEmpty())
        defaultName_ = defaultName.toString();
    return defaultName_;
}

ExportResult Session::Exported(const QString& namedAfter, ExportResult result)
{
    // Only a successful export moves lastExportFolder_, to the folder of the name it was named
    // after.
    if (result.Ok)
        lastExportFolder_ = QFileInfo(namedAfter).absolutePath();
    return result;
}

ExportResult Session::WriteCsvFile(const QLocale& locale)
{
    // With no input and an empty default the name is empty, unless an earlier export already
    // stored its default, such as DefaultTlmInputPath.
    const QString named = NamedAfter({});
    return Exported(named, skarvel::WriteCsvFile(named, state_.tables, locale));
}

ExportResult Session::WriteTlmFile(const TlmReportTexts& shown, const QLocale& locale)
{
    const QString named = NamedAfter(DefaultTlmInputPath);
    return Exported(named, skarvel::WriteTlmFile(named, shown, locale));
}

ExportResult Session::WriteMagFiles(const QLocale& locale)
{
    const QString named = NamedAfter(DefaultMagInputPath);
    return Exported(named, skarvel::WriteMagFiles(named, state_.tables, locale));
}

ExportResult Session::WriteTablesCsv()
{
    const QString named = NamedAfter({});
    return Exported(named, skarvel::WriteTablesCsv(named, state_.tables));
}

ExportResult Session::WriteShownSpan(const QString& archive, const TimeRange& span)
{
    // The span goes to the last successful export's folder, or to the archive's own folder before
    // any.
    const QString folder = lastExportFolder_.isEmpty() ? ArchiveFolder(archive) : lastExportFolder_;
    return Exported(QDir(folder).filePath(ArchiveRangeName(span)), WriteArchiveSpan(archive, span, folder));
}

ScreenshotTarget Session::ScreenshotBase(std::span<const ExportFileKind> files)
{
    // afterLiveDay is false, so a screenshot never takes the live capture file's name.
    const QString namedAfter = NamedAfter(DefaultScreenshotInputPath, false);
    const QString named = ScreenshotName(config_.ImagePath, namedAfter);
    // The name without its ending: the files' endings follow the base.
    const QString stem = named.left(named.lastIndexOf(u'.'));
    const std::optional<ChosenBase> chosen = ChooseExportBase(stem, files, namedAfter);
    return {named, chosen ? std::optional(chosen->base) : std::nullopt};
}

void Session::BeaconCsv(const RecordSequence& records, const QLocale& locale, TextStream& stream)
{
    WriteBeaconCsv(records, locale, stream);
}

void Session::MagFile(const RecordSequence& records, Magnetometer magnetometer, const QLocale& locale,
                      TextStream& stream)
{
    WriteMagFile(records, magnetometer, locale, stream);
}

std::string Session::TlmReport(int n, const QLocale& locale) const
{
    return TlmReportText(CatalogueReportTexts(RecordValueTexts(state_.tables, n, locale)), locale);
}

void Session::JsonLines(const RecordSequence& records, TextStream& stream, const LimitSet* limits)
{
    WriteJsonLines(records, stream, limits);
}

void Session::LimitsReport(const RecordSequence& records, const LimitSet& limits, TextStream& stream)
{
    WriteLimitsReport(records, limits, stream);
}

void Session::TableCsv(const RecordSequence& records, TableKind table, TextStream& stream)
{
    WriteTableCsv(records, table, stream);
}

std::unique_ptr<LiveLink> Session::MakeLiveLink(Feedback& sink, const Clock& clock, const LiveLinkSettings& settings)
{
    const LiveServer server{config_.RemoteHost, config_.RemotePort, config_.TcpReconnect, config_.CapturePath};
    auto link = std::make_unique<LiveLink>(server, state_, sink, clock, settings);
    // The link is its own context object, so the connection ends with it; the newest live frame's
    // time feeds NamedAfter's live-day name.
    QObject::connect(link.get(), &LiveLink::FrameReceived, link.get(), [this](const ReceivedFrame& frame) {
        newestLiveFrame_ = frame.time;
        // Only frames received live: frames read from files may be others', already shared.
        if (forwarder_)
            forwarder_->Take(frame.ax25, frame.time);
    });
    return link;
}

bool Session::StartForwarding(Feedback& sink, const ForwardSettings& settings)
{
    // With no forwarding URL configured, forwarding stays off without a message.
    if (config_.Forward.url.isEmpty())
        return false;
    const ForwardTargetResult result = ForwardTargetFrom(config_.Forward);
    if (!result.target) {
        sink.LogLine(QStringLiteral("Forwarding: off, since ") + result.problem);
        return false;
    }
    const QString spool = QDir(config_.CapturePath).filePath(ForwardSpoolName.toString());
    forwarder_ = std::make_unique<FrameForwarder>(*result.target, spool, sink, settings);
    // A forwarder that fails to start is dropped, so received frames are not forwarded and false
    // is returned.
    if (!forwarder_->Start())
        forwarder_.reset();
    return forwarder_ != nullptr;
}

}  // namespace skarvel
