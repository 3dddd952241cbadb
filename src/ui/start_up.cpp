/*
 * Builds the main window, fills its channel catalogue and applies conf.ini read from the program
 * folder. Without conf.ini, a critical message box goes through the runner and no window is
 * returned.
 */
#include "ui/start_up.h"

#include "app/config.h"
#include "ui/main_window.h"

#include <QMessageBox>

namespace skarvel {

void ExecMessageBox(QMessageBox& box)
{
    box.exec();
}

std::unique_ptr<MainWindow> StartMainWindow(const QString& programFolder, const MessageBoxRunner& runMessageBox)
{
    auto window = std::make_unique<MainWindow>();
    window->FillChannelCatalogue();
    const std::optional<Config> config = ReadConfigFile(programFolder);
    // The window built so far is destroyed on this return, and OK and Cancel lead to the same
    // result.
    if (!config) {
        QMessageBox box(QMessageBox::Critical, u"File Error"_qs, u"conf.ini not found"_qs,
                        QMessageBox::Ok | QMessageBox::Cancel);
        runMessageBox(box);
        return nullptr;
    }
    window->ApplyConfig(*config);
    return window;
}

}  // namespace skarvel
