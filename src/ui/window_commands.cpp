/*
 * Connects the main window's menu, drop target and screenshot button to the session. Dialogs,
 * message boxes and the converter are reached through seams_, a set of callables, and the work
 * goes to the Session from window_.Model() and its feedback sink. Menu items are enabled to match
 * the state: the import while an archive is configured and no import runs, the shown-span export
 * while an archive range is charted, and the table-changing commands while no load runs. Opening
 * an archive range loads the tables from it first, then hands the opened ArchiveView to the chart
 * frame.
 */
#include "ui/window_commands.h"

#include "session/session.h"
#include "ui/archive_range_dialog.h"
#include "ui/channel_chart.h"
#include "ui/chart_drop.h"
#include "ui/chart_frame.h"
#include "ui/open_files_dialog.h"
#include "ui/trend_chart.h"
#include "ui/window_sink.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace skarvel {

// Runs the archive range dialog modally, with the present time and a file picker for choosing
// another archive; cancelling gives no choice.
std::optional<ArchiveRangeChoice> ExecArchiveRangeDialog(QWidget* parent, const QString& archive)
{
    ArchiveRangeDialog dialog(parent, archive, QDateTime::currentMSecsSinceEpoch(), [parent] {
        return QFileDialog::getOpenFileName(parent, u"Archive"_qs, {}, u"Archives (*.sqlite);;All files (*)"_qs);
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ArchiveRangeChoice{dialog.ArchivePath(), dialog.Range()};
}

CommandSeams PlatformCommandSeams()
{
    // These seams show real dialogs and find the real converter; their order follows the members
    // of CommandSeams.
    return {ExecOpenFilesDialog, ExecMessageBox, FindConverter, ExecArchiveRangeDialog};
}

// The open commands choose files through ChooseFiles, so they share its last folder, and they
// report too many files with a message box.
WindowCommands::WindowCommands(MainWindow& window)
    : window_(window),
      widgets_(window.CommandControls()),
      seams_(PlatformCommandSeams()),
      open_(*this,
            {[this](const QString& filter) { return ChooseFiles(filter); },
             [this] { TellTooManyFiles(&window_, seams_.runMessageBox); }})
{
    ConnectMenu();
    // The drop target is parented to this object; a dropped path goes to FilesDropped as a list of
    // one.
    new ChartDropTarget(
        widgets_.chart, [this](const QString& path) { FilesDropped({path}); }, this);
    connect(widgets_.screenshotButton, &QAbstractButton::clicked, this, &WindowCommands::TakeScreenshotClicked);
}

// The single-string window works on this object, so it does not outlive it.
WindowCommands::~WindowCommands()
{
    delete singleStringWindow_;
}

void WindowCommands::ConnectMenu()
{
    const MenuActions& menus = window_.Menus();
    // Every export reports its result's status line through the window's sink.
    const auto status = [this](const ExportResult& result) { window_.Sink().SetStatus(result.Status); };
    connect(menus.openKissFile, &QAction::triggered, this, [this] { open_.OpenKissFile(); });
    connect(menus.openSatnogsCsv, &QAction::triggered, this, [this] { open_.OpenSatnogsCsv(); });
    connect(menus.decodeSingleString, &QAction::triggered, this, &WindowCommands::ShowSingleStringWindow);
    connect(menus.importIntoArchive, &QAction::triggered, this, &WindowCommands::ImportIntoArchive);
    connect(menus.openArchiveRange, &QAction::triggered, this, &WindowCommands::OpenArchiveRange);
    // The import item follows the import's running state, and it is also set once now for the
    // start.
    connect(&Model().Import(), &BackgroundImport::RunningChanged, this, &WindowCommands::OfferImport);
    OfferImport();
    // [=, this] copies the status lambda into each handler.
    connect(menus.writeCsvFile, &QAction::triggered, this, [=, this] { status(Model().WriteCsvFile(QLocale())); });
    connect(menus.writeTlmFile, &QAction::triggered, this,
            [=, this] { status(Model().WriteTlmFile(ShownTexts(), QLocale())); });
    connect(menus.writeMagFile, &QAction::triggered, this, [=, this] { status(Model().WriteMagFiles(QLocale())); });
    connect(menus.writeTablesCsv, &QAction::triggered, this, [=, this] { status(Model().WriteTablesCsv()); });
    connect(menus.writeShownSpan, &QAction::triggered, this, [=, this] {
        ChartFrame& chart = window_.ChartArea();
        // Without a charted archive range the command does nothing.
        if (chart.Archive())
            status(Model().WriteShownSpan(chart.Archive()->Path(), chart.Trend().Visible()));
    });
    OfferShownSpan();
    // The commands that change the tables wait for the end of a load; a drop is refused with a
    // status line.
    connect(&Model().Load(), &BackgroundLoad::RunningChanged, this, [menus](bool running) {
        // Only these four items are switched; the export items are left as they are.
        for (QAction* action : {menus.openKissFile, menus.openSatnogsCsv, menus.openArchiveRange, menus.decodeSingleString})
            action->setEnabled(!running);
    });
}

QStringList WindowCommands::ChooseFiles(const QString& filter)
{
    // The dialog opens in the folder of the last choice; a cancelled choice leaves that folder
    // unchanged.
    const QStringList chosen = seams_.openFiles(&window_, filter, lastFolder_);
    if (!chosen.isEmpty())
        lastFolder_ = QFileInfo(chosen.front()).absolutePath();
    return chosen;
}

void WindowCommands::ShowSingleStringWindow()
{
    // Created once, with the main window as parent; later calls show the same window again, raised
    // and activated.
    if (!singleStringWindow_)
        singleStringWindow_ = new SingleStringWindow(
            *this, [this](QMessageBox& box) { seams_.runMessageBox(box); }, &window_);
    singleStringWindow_->show();
    singleStringWindow_->raise();
    singleStringWindow_->activateWindow();
}

void WindowCommands::ImportIntoArchive()
{
    // Several files of any size: the open commands' bound on the chosen names is not the import's.
    const QStringList chosen = ChooseFiles(ImportDialogFilter());
    if (!chosen.isEmpty())
        Model().ImportInBackground(chosen, window_.Sink());
}

void WindowCommands::OpenArchiveRange()
{
    // The first time, the dialog offers the archive from the settings; after that, it offers the
    // last archive chosen.
    if (rangeArchive_.isEmpty())
        rangeArchive_ = Model().Settings().ArchivePath;
    const std::optional<ArchiveRangeChoice> choice = seams_.chooseArchiveRange(&window_, rangeArchive_);
    if (!choice)
        return;
    rangeArchive_ = choice->archive;
    QString problem;
    // On failure the view is null and problem says why, and that text becomes the status line.
    std::unique_ptr<ArchiveView> archive = ArchiveView::Open(choice->archive, problem);
    if (!archive) {
        window_.Sink().SetStatus(problem);
        return;
    }
    ChartFrame& chart = window_.ChartArea();
    // The chart lets go of any earlier archive before the tables are loaded from the new one, and
    // a failed load leaves it empty.
    chart.ShowArchive(nullptr, {}, {});
    if (!Model().LoadArchiveRange(*archive, choice->range, window_.Sink()))
        return;
    // The channels charted before carry over; when there are none, the selected channel is
    // charted.
    const QVector<int>& charted = chart.Chart().SeriesChannels();
    // The archive view is moved into the chart frame.
    chart.ShowArchive(std::move(archive), choice->range,
                      charted.isEmpty() ? QVector<int>{Model().State().SelectedChannel} : charted);
    OfferShownSpan();
}

void WindowCommands::OfferShownSpan()
{
    QAction* write = window_.Menus().writeShownSpan;
    const bool range = window_.ChartArea().Archive() != nullptr;
    write->setEnabled(range);
    write->setToolTip(range ? QString() : u"Open an archive range first: File, Open Archive Range..."_qs);
}

void WindowCommands::OfferImport()
{
    const bool archive = !Model().Settings().ArchivePath.isEmpty();
    // Enabled only while an archive is configured and no import is running; the tool tip explains
    // that the item is off when no archive is configured.
    QAction* import = window_.Menus().importIntoArchive;
    import->setEnabled(archive && !Model().Import().Running());
    import->setToolTip(archive ? QString() : u"The window keeps no archive: conf.ini says ARCHIVE = none"_qs);
}

void WindowCommands::FilesDropped(const QStringList& paths)
{
    Model().ReadDroppedFiles(paths, window_.Sink());
}

void WindowCommands::TakeScreenshotClicked()
{
    // The screenshot covers the client area, the chart toggles and the button itself, and uses the
    // converter and message box seams.
    TakeScreenshot({widgets_.clientArea, widgets_.chartToggles, widgets_.screenshotButton}, Model(), window_.Sink(),
                   {seams_.findConverter, seams_.runMessageBox});
}

Session& WindowCommands::Model()
{
    return window_.Model();
}

Feedback& WindowCommands::Sink()
{
    return window_.Sink();
}

void WindowCommands::ClearForFreshLoad()
{
    // The tables will hold a file's records, not the range's.
    window_.ChartArea().ShowArchive(nullptr, {}, {});
    // The shown-span export is switched off along with the archive.
    OfferShownSpan();
    window_.FillChannelCatalogue();
    window_.ClearRecordView();
    window_.ClearLog();
}

void WindowCommands::ClearLog()
{
    window_.ClearLog();
}

void WindowCommands::ShowChannel(int channel)
{
    // The single-string decode stores without telling the streams: the records' limit states
    // are counted afresh here.
    Model().Limits().Recount(Model().State().tables);
    window_.Sink().SelectChannelAndShow(channel);
}

TlmReportTexts WindowCommands::ShownTexts() const
{
    // For each of ChannelCount channels, the caption, value and unit texts as the window shows
    // them.
    TlmReportTexts texts;
    for (size_t k = 0; k < ChannelCount; ++k) {
        texts.Captions[k] = widgets_.channels.options[k]->text();
        texts.Values[k] = widgets_.channels.values[k]->text();
        texts.Units[k] = widgets_.channels.units[k]->text();
    }
    return texts;
}

}  // namespace skarvel
