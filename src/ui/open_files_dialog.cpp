/*
 * Wraps the platform's multi-file open dialog and the too-many-files notice. The notice is a
 * message box that the caller's runner shows, so tests can answer it without waiting.
 */
#include "ui/open_files_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace skarvel {

QStringList ExecOpenFilesDialog(QWidget* parent, const QString& filter, const QString& startFolder)
{
    return QFileDialog::getOpenFileNames(parent, QString(), startFolder, filter);
}

void TellTooManyFiles(QWidget* parent, const MessageBoxRunner& run)
{
    // The box takes the parent's window title, or no title when there is no parent.
    QMessageBox box(QMessageBox::NoIcon, parent ? parent->windowTitle() : QString(),
                    QStringLiteral("Es wurden zu viele Dateien ausgewählt!"), QMessageBox::Ok, parent);
    run(box);
}

}  // namespace skarvel
