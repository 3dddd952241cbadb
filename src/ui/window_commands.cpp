#include "ui/window_commands.h"

#include "inputs/open_files_dialog.h"
#include "ui/chart_drop.h"
#include "ui/dropped_file.h"
#include "ui/export_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace skarvel {

CommandSeams PlatformCommandSeams()
{
    return {ExecOpenFilesDialog, ExecMessageBox, FindConverter};
}

WindowCommands::WindowCommands(MainWindow& window)
    : window_(window),
      widgets_(window.CommandControls()),
      seams_(PlatformCommandSeams()),
      gate_(window.State()),
      open_(*this, {[this](const QString& filter) { return seams_.openFiles(&window_, filter); },
                    [this] { TellTooManyFiles(&window_, seams_.runMessageBox); }})
{
    ConnectMenu();
    new ChartDropTarget(widgets_.MSChart1, [this](const QString& path) { FileDropped(path); }, this);
    connect(widgets_.Command1, &QAbstractButton::clicked, this, &WindowCommands::Command1Clicked);
}

// The single-string window works on this object, so it does not outlive it.
WindowCommands::~WindowCommands()
{
    delete form2_;
}

void WindowCommands::ConnectMenu()
{
    const struct {
        const char16_t* action;
        std::function<void()> handler;
    } items[] = {
        {u"MnuOpenKISSFile", [this] { open_.MnuOpenKISSFileClicked(); }},
        {u"MnuOpenServerLog", [this] { open_.MnuOpenServerLogClicked(); }},
        {u"MnuDecodeSingleStr", [this] { MnuDecodeSingleStrClicked(); }},
        {u"WriteCSVFile", [this] { WriteCSVFileClicked(window_.State(), window_); }},
        {u"WriteTLMFile", [this] { WriteTLMFileClicked(window_.State(), ShownTexts(), window_); }},
        {u"MnuWriteMagFile", [this] { MnuWriteMagFileClicked(window_.State(), window_); }},
    };
    for (const auto& item : items) {
        auto* action = window_.findChild<QAction*>(QString::fromUtf16(item.action));
        Q_ASSERT(action);
        connect(action, &QAction::triggered, this, item.handler);
    }
}

void WindowCommands::MnuDecodeSingleStrClicked()
{
    if (!form2_)
        form2_ = new Form2(*this, &window_);
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}

void WindowCommands::FileDropped(const QString& path)
{
    gate_.Pass(window_, [&] { ReadDroppedFile(path, window_.State(), window_); });
}

void WindowCommands::Command1Clicked()
{
    TakeScreenshot({widgets_.clientArea, widgets_.Check1, widgets_.Command1}, window_.Configuration().ImagePath,
                   window_.State(), window_, {seams_.findConverter, seams_.runMessageBox});
}

ProgramState& WindowCommands::State()
{
    return window_.State();
}

TelemetrySink& WindowCommands::Sink()
{
    return window_;
}

void WindowCommands::FillChannelCatalogue()
{
    window_.FillChannelCatalogue();
}

void WindowCommands::ClearRecordView()
{
    window_.ClearRecordView();
}

void WindowCommands::ClearLog()
{
    window_.ClearLog();
}

TlmReportTexts WindowCommands::ShownTexts() const
{
    TlmReportTexts texts;
    for (size_t k = 0; k < ChannelCount; ++k) {
        texts.Captions[k] = widgets_.channels.options[k]->text();
        texts.Values[k] = widgets_.channels.values[k]->text();
        texts.Units[k] = widgets_.channels.units[k]->text();
    }
    return texts;
}

}  // namespace skarvel
