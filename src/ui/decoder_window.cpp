/*
 * Builds the running window program from conf.ini: the session, the main window bound to it, the
 * live link and its controls, and the commands, all wired together in the constructor.
 */
#include "ui/decoder_window.h"

#include <QDir>
#include <QMessageBox>
#include <QMetaObject>

namespace skarvel {

// Members are built in declaration order, so link_ can use window_'s sink and the controls can use
// *link_. Reordering the members in the class would hand them unbuilt objects.
DecoderWindow::DecoderWindow(const Config& config, const Clock& clock)
    : session_(config),
      window_(session_),
      link_(session_.MakeLiveLink(window_.Sink(), clock)),
      linkControls_(
          window_.LiveLinkControls(), *link_, window_.Sink(), [this] { window_.ClearLog(); }, config),
      commands_(window_)
{
    window_.FillChannelCatalogue();
    session_.StartForwarding(window_.Sink());
    // The archive reports from its own thread; the window shows each report on its own.
    session_.StartSettingsArchive([this](const QString& line) {
        // A queued invocation on window_ moves each report onto the window's thread; the line is
        // captured by value.
        QMetaObject::invokeMethod(
            &window_,
            [this, line] {
                window_.Sink().LogLine(u"Archive: "_qs + line);
                window_.Sink().SetStatus(u"Archive: "_qs + line);
            },
            Qt::QueuedConnection);
    });
}

// The live archive reports to the window: it ends before the window does.
DecoderWindow::~DecoderWindow()
{
    session_.StopLiveArchive();
}

std::unique_ptr<DecoderWindow> StartDecoderWindow(const QString& programFolder, const Clock& clock,
                                                  const MessageBoxRunner& runMessageBox)
{
    const std::optional<Config> config = ReadConfigFile(programFolder);
    if (!config) {
        QMessageBox box(QMessageBox::Critical, u"File Error"_qs,
                        u"conf.ini not found: "_qs + QDir::toNativeSeparators(ConfigFilePath(programFolder)),
                        QMessageBox::Ok | QMessageBox::Cancel);
        runMessageBox(box);
        // Either button of the box ends with no window.
        return nullptr;
    }
    return std::make_unique<DecoderWindow>(*config, clock);
}

}  // namespace skarvel
