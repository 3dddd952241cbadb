#pragma once

#include "session/archive_view.h"
#include "ui/command_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/open_commands.h"
#include "ui/screenshot.h"
#include "ui/single_string_window.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace skarvel {

// Everything the commands hand to the user or look for outside the program. Tests replace
// these, so that no test waits for a person.
struct ArchiveRangeChoice {
    QString archive;
    TimeRange range;
};
struct CommandSeams {
    std::function<QStringList(QWidget* parent, const QString& filter, const QString& startFolder)> openFiles;
    MessageBoxRunner runMessageBox;
    std::function<QString()> findConverter;
    // "Open Archive Range...": the archive and range chosen, starting from archive; nothing
    // when cancelled.
    std::function<std::optional<ArchiveRangeChoice>(QWidget* parent, const QString& archive)> chooseArchiveRange;
};
CommandSeams PlatformCommandSeams();

// The main window's commands: the menus "File" and "TLM File", a file dropped on the chart
// and the screenshot button. The window stays a view; this object, made beside it, acts on
// the session.
class WindowCommands : public QObject, public CommandWindow {
    Q_OBJECT
public:
    explicit WindowCommands(MainWindow& window);
    ~WindowCommands() override;

    CommandSeams& Seams() { return seams_; }
    const QStringList& ChosenFiles() const { return open_.ChosenFiles(); }
    // Where the open dialog starts: the folder of the files chosen last.
    const QString& LastFolder() const { return lastFolder_; }
    void SetLastFolder(const QString& folder) { lastFolder_ = folder; }
    // The archive "Open Archive Range..." offers: the one chosen last, else the settings'.
    const QString& RangeArchive() const { return rangeArchive_; }
    void SetRangeArchive(const QString& archive) { rangeArchive_ = archive; }
    // "Open Archive Range...": the chosen range of an archive into the tables, its trend on the
    // chart's time axis.
    void OpenArchiveRange();
    // The single-string window while it is open.
    SingleStringWindow* DecodeWindow() const { return singleStringWindow_; }

    // The drop handler of the chart: the session reads the files through its command gate.
    // Files named on the command line come this way too, all in one load.
    void FilesDropped(const QStringList& paths);

    // CommandWindow
    Session& Model() override;
    Feedback& Sink() override;
    void ClearForFreshLoad() override;
    void ClearLog() override;
    void ShowChannel(int channel) override;
    TlmReportTexts ShownTexts() const override;

private:
    void ConnectMenu();
    QStringList ChooseFiles(const QString& filter);
    void ShowSingleStringWindow();
    // "Import into Archive...": the chosen files into the settings' archive, in the background.
    void ImportIntoArchive();
    // Greyed without an archive, saying why, and while an import runs.
    void OfferImport();
    // "Write Shown Span" greyed without an archive range, saying why.
    void OfferShownSpan();
    void TakeScreenshotClicked();

    MainWindow& window_;
    CommandWidgets widgets_;
    CommandSeams seams_;
    OpenCommands open_;
    QPointer<SingleStringWindow> singleStringWindow_;  // Form2
    QString lastFolder_;
    QString rangeArchive_;
};

}  // namespace skarvel
