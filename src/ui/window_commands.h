#pragma once

#include "inputs/command_gate.h"
#include "inputs/input_window.h"
#include "inputs/open_commands.h"
#include "inputs/single_string_window.h"
#include "ui/main_window.h"
#include "ui/screenshot.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace skarvel {

// Everything the commands hand to the user or look for outside the program. Tests replace
// these, so that no test waits for a person.
struct CommandSeams {
    std::function<QStringList(QWidget* parent, const QString& filter)> openFiles;
    MessageBoxRunner runMessageBox;
    std::function<QString()> findConverter;
};
CommandSeams PlatformCommandSeams();

// The main window's commands: the menus "File" and "TLM File", a file dropped on the chart
// and the screenshot button. The window stays a view; this object, made beside it, acts.
class WindowCommands : public QObject, public InputWindow {
    Q_OBJECT
public:
    explicit WindowCommands(MainWindow& window);
    ~WindowCommands() override;

    CommandSeams& Seams() { return seams_; }
    const QStringList& List3() const { return open_.List3(); }
    // The single-string window while it is open.
    Form2* SingleStringWindow() const { return form2_; }

    // The drop handler of the chart: reads the file through the command gate. Files named on
    // the command line come this way too.
    void FileDropped(const QString& path);

    // InputWindow
    ProgramState& State() override;
    TelemetrySink& Sink() override;
    CommandGate& Gate() override { return gate_; }
    void FillChannelCatalogue() override;
    void ClearRecordView() override;
    void ClearLog() override;
    TlmReportTexts ShownTexts() const override;

private:
    void ConnectMenu();
    void MnuDecodeSingleStrClicked();
    void Command1Clicked();

    MainWindow& window_;
    CommandWidgets widgets_;
    CommandSeams seams_;
    CommandGate gate_;
    OpenCommands open_;
    QPointer<Form2> form2_;
};

}  // namespace skarvel
