#pragma once

#include "archive/archive_range.h"
#include "archive/archive_writer.h"
#include "core/program_state.h"
#include "export/export_file.h"
#include "export/export_target.h"
#include "export/json_lines.h"
#include "export/mag_files.h"
#include "export/tlm_report.h"
#include "forward/frame_forwarder.h"
#include "live/live_link.h"
#include "session/archive_import.h"
#include "session/archive_view.h"
#include "session/background_import.h"
#include "session/background_load.h"
#include "session/command_gate.h"
#include "session/config.h"
#include "session/input_kinds.h"
#include "session/single_string.h"
#include "session/table_limit_states.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace skarvel {

class Clock;
class Feedback;

// Where a screenshot goes: the name it is given, and the base of its files where no file of
// another's stands; no base when every name is taken.
struct ScreenshotTarget {
    QString named;
    std::optional<QString> base;
};

// What both front ends share, and the one door to it: the program's state (record tables,
// last stamp, chosen channel, input path) and settings, the gate of the commands that change
// the tables, reading files by their kind, the single-string decode, the exports and the live
// link. The window is a view of it; skarvel-cli drives it.
class Session {
public:
    explicit Session(Config config = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ProgramState& State() { return state_; }
    const ProgramState& State() const { return state_; }
    const Config& Settings() const { return config_; }
    CommandGate& Gate() { return gate_; }
    // The limit states of the tables' records, by the settings' limits (LIMITS, LIMITS_SET).
    TableLimitStates& Limits() { return limits_; }
    const TableLimitStates& Limits() const { return limits_; }
    // Why the settings' limits file is not used; empty when it is, or none is named.
    const QString& LimitsProblem() const { return limitsProblem_; }
    // The window's loads, read on a worker: whether one runs, its batches and its end.
    BackgroundLoad& Load() { return load_; }

    // Reads an input file of that kind into the tables at once, behind what is there; InputPath
    // names it. A file that held no frame of that kind is told to the sink as one not read.
    void ReadFile(const QString& path, InputKind kind, Feedback& sink);
    // Files dropped on the chart or named on the window's command line, through the gate, as a
    // load in the background: the status line names each ("OLE File: "), and it is read by the
    // kind of its extension or named as no valid input file, with the kinds that are.
    void ReadDroppedFiles(const QStringList& paths, Feedback& sink);
    void ReadDroppedFile(const QString& path, Feedback& sink) { ReadDroppedFiles({path}, sink); }

    // "Open KISS File" and "Open SatNOGS CSV", through the gate: a fresh load of files of the
    // kind. The tables the kind empties are emptied; then chooseFiles readies the window and
    // gives the files to read (none: nothing is read), which are read in turn in the
    // background, each named on the status line. A SatNOGS export gets CR LF line ends first;
    // a file that is no text is passed over with a log line; a file that cannot be rewritten
    // stops the load, the status line saying why.
    void OpenFiles(InputKind kind, Feedback& sink, const std::function<QStringList()>& chooseFiles);

    // The single-string window's decode, through the gate; nullopt when the gate refused it.
    // mayReplace is asked, with the gate held, before loaded OBC records are replaced.
    std::optional<SingleStringResult> DecodeSingleString(QStringView text, Feedback& sink,
                                                         const ReplaceQuestion& mayReplace);

    // The window's exports, never over a file they did not write. They are named after
    // InputPath; when no file was read and frames came in live, after the day's capture file
    // of the newest of them, in the capture folder; else after the default name of the first
    // export written without an input (a report "skarvel.tlm", the magnetometer files
    // "skarvel.txt"), which the later ones keep. The CSV files have no default name of their
    // own: without one they write nothing ("no input file").
    ExportResult WriteCsvFile(const QLocale& locale);
    ExportResult WriteTlmFile(const TlmReportTexts& shown, const QLocale& locale);
    ExportResult WriteMagFiles(const QLocale& locale);
    ExportResult WriteTablesCsv();
    // The screenshot's files in the settings' image folder, named by ScreenshotName after what
    // the exports are named after, live frames aside ("quorrel_screenshot.bmp" when no file was
    // read). The base takes "_2", "_3", ... where a file that is not an earlier screenshot of
    // ours (or the input itself) stands at one of the files' names, so the screenshot never
    // writes over a file of the user's and the converter never removes one.
    ScreenshotTarget ScreenshotBase(std::span<const ExportFileKind> files);

    // The export texts of any records: the tables' (TablesSequence) or an archive range's.
    static void BeaconCsv(const RecordSequence& records, const QLocale& locale, TextStream& stream);
    // One magnetometer file; the two can be written side by side.
    static void MagFile(const RecordSequence& records, Magnetometer magnetometer, const QLocale& locale,
                        TextStream& stream);
    // With limits, each line tells the channels outside them.
    static void JsonLines(const RecordSequence& records, TextStream& stream, const LimitSet* limits = nullptr);
    // Every change of a channel's limit state over the records, as CSV.
    static void LimitsReport(const RecordSequence& records, const LimitSet& limits, TextStream& stream);
    static void TableCsv(const RecordSequence& records, TableKind table, TextStream& stream);
    // The report of record n as the window shows it, with the catalogue's captions and units.
    std::string TlmReport(int n, const QLocale& locale) const;

    // The live link of the settings' server into this session's tables. Its frames go on to
    // the forwarder, once forwarding has started.
    std::unique_ptr<LiveLink> MakeLiveLink(Feedback& sink, const Clock& clock, const LiveLinkSettings& settings = {});

    // Forwarding of live frames to the settings' SiDS server, its spool in the capture folder;
    // what it does goes to the sink's log. Without a URL nothing happens; settings it cannot
    // use, or a spool it cannot open, are logged and leave it off (false).
    bool StartForwarding(Feedback& sink, const ForwardSettings& settings = {});
    // The forwarder once started, else null.
    const FrameForwarder* Forwarder() const { return forwarder_.get(); }

    // skarvel-cli --archive: adds every frame of the inputs to the archive at path (made where
    // there is none), each input read whole whatever its size, the decoding here and the writing
    // on a thread of its own. Why the archive could not be opened or written, or empty.
    QString ImportIntoArchive(const QString& archive, const QStringList& inputs, Feedback& sink,
                              ImportSummary& summary);
    // Why the archive at path cannot be added to (made where there is none), or empty.
    static QString ArchiveProblem(const QString& archive);
    // Copies the records of a range of one archive, with every reception, into another (made
    // where there is none); why it could not, or empty.
    static QString CopyArchive(const QString& from, const QString& to, const TimeRange& range, AddCounts& counts);
    // Decodes every frame of the archive again; why it could not, or empty.
    QString RedecodeArchive(const QString& archive, RedecodeCounts& counts);
    // From now on every frame the live link decodes goes into the archive as well, kept as
    // received by station, within a second. report hears of a failing archive (which is tried
    // again, live frames waiting in the spool in the capture folder) and its recovery, on the
    // archive's own thread.
    void StartLiveArchive(const QString& archive, const QString& station, ArchiveWriter::Report report);
    // Adds what waits and lets go of the archive.
    void StopLiveArchive();
    // The window's archive, the settings' (ARCHIVE): its live archive, live frames kept with the
    // station's FORWARD_CALLSIGN; the default archive's folder is made first. Nothing without
    // an archive.
    void StartSettingsArchive(ArchiveWriter::Report report);
    // "Import into Archive...": the inputs into the settings' archive in the background, told to
    // the sink; nothing without an archive or while an import runs.
    void ImportInBackground(const QStringList& inputs, Feedback& sink);
    BackgroundImport& Import() { return import_; }
    // The records of a range of the archive for the exports above, and each table's tally of
    // them (beacon, OBC); nothing, with the problem, when the archive cannot be read.
    struct ArchiveRecords {
        std::unique_ptr<ArchiveRange> records;
        std::array<RangeTally, 2> tallies;
    };
    static std::optional<ArchiveRecords> OpenArchiveRange(const QString& archive, const TimeRange& range,
                                                          QString& problem);

    // "Open Archive Range...", through the gate: the range's records take the tables' place, in
    // time order, the newest RecordLimit of a kind where it holds more. The exports are then
    // named after the range (ArchiveRangeName) in the archive's folder. The status line says
    // what was loaded and what was left out, or why nothing was.
    struct ArchiveLoad {
        std::array<int, 2> loaded{};      // beacon, OBC
        std::array<qint64, 2> leftOut{};  // older records of the range not loaded
    };
    std::optional<ArchiveLoad> LoadArchiveRange(ArchiveView& archive, const TimeRange& range, Feedback& sink);

    // "Write Shown Span": the tables CSV and the JSON Lines of a time span of an archive, read
    // from it as they are written: archive_FROM_TO_beacon.csv, _obc.csv and .jsonl in folder,
    // never over a file that is not an earlier export of its kind (the names then take "_2", ...).
    static ExportResult WriteArchiveSpan(const QString& archive, const TimeRange& span, const QString& folder);
    // The same from the window, in the folder of its last export (the archive's before any).
    ExportResult WriteShownSpan(const QString& archive, const TimeRange& span);

private:
    // The folder an archive's exports go to before any other export: the file's folder, or for
    // an archive on a server the capture folder.
    QString ArchiveFolder(const QString& archive) const;
    // The tables a fresh load of the kind empties.
    void StartFreshLoad(InputKind kind);
    // What an export is named after (see the exports above); defaultName is the export's own
    // default, empty for one that has none.
    QString NamedAfter(QStringView defaultName, bool afterLiveDay = true);
    // An export's result, its folder kept as the last export's when it was written.
    ExportResult Exported(const QString& namedAfter, ExportResult result);

    Config config_;
    std::unique_ptr<FrameForwarder> forwarder_;
    ProgramState state_;
    // Dropped before the state whose stream it hears.
    std::unique_ptr<ArchiveWriter> liveArchive_;
    BackgroundLoad load_{state_};
    BackgroundImport import_;
    CommandGate gate_{load_};
    // When the newest frame came in live; the exports of live records are named after its day.
    UtcMilliseconds newestLiveFrame_ = UnknownTime;
    // What the exports are named after while no file was read, once one export gave it.
    QString defaultName_;
    QString lastExportFolder_;
    TableLimitStates limits_;
    QString limitsProblem_;
};

}  // namespace skarvel
