#include "ui/decoder_window.h"

#include <QDir>
#include <QMessageBox>

namespace skarvel {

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
        return nullptr;
    }
    return std::make_unique<DecoderWindow>(*config, clock);
}

}  // namespace skarvel
