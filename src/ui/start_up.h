#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

namespace skarvel {

class MainWindow;

// Shows a message box and waits for the user's answer; tests pass one that does not wait.
using MessageBoxRunner = std::function<void(QMessageBox&)>;
void ExecMessageBox(QMessageBox& box);

// The main window as the program starts: captions filled and conf.ini of programFolder
// applied. Without conf.ini the user is told and there is no window.
std::unique_ptr<MainWindow> StartMainWindow(const QString& programFolder, const MessageBoxRunner& runMessageBox);

}  // namespace skarvel
