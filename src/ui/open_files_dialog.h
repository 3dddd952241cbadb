#pragma once

#include "ui/message_box.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace skarvel {

// The platform's open dialog with multiple selection, with the dialog's own title, starting in
// startFolder (the dialog's own choice when empty): the chosen full paths, none after a cancel.
QStringList ExecOpenFilesDialog(QWidget* parent, const QString& filter, const QString& startFolder);

// Tells the user that the chosen names do not fit, in a message box with an OK button that
// run shows (and waits for, outside tests).
void TellTooManyFiles(QWidget* parent, const MessageBoxRunner& run);

}  // namespace skarvel
