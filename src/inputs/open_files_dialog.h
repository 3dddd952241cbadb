#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace skarvel {

// The platform's open dialog with multiple selection, with the dialog's own title and start
// folder: the chosen full paths, none after a cancel.
QStringList ExecOpenFilesDialog(QWidget* parent, const QString& filter);

// Tells the user that the chosen names do not fit, in a message box with an OK button that
// run shows (and waits for, outside tests).
void TellTooManyFiles(QWidget* parent, const std::function<void(QMessageBox&)>& run);

}  // namespace skarvel
