#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace skarvel {

enum class ChoiceOutcome { Chosen, Cancelled, TooMany };

// The open dialog handed its names back in a buffer of this many characters; a selection
// that does not fit is refused rather than cut short.
inline constexpr qsizetype ChosenNamesRoom = 2048;

// The open dialog with multiple selection: the chosen full paths, none when the user
// cancelled. filter is in Qt's form ("KISS Files (*.kss);;All Files (*)").
using OpenFilesDialog = std::function<QStringList(const QString& filter)>;

// Whether the names fit the room: the folder once, then each file name with a separator.
bool ChosenNamesFit(const QStringList& paths);

// Shows the dialog and replaces chosenFiles by the chosen paths, sorted without regard to case.
// A cancel keeps chosenFiles; so do too many names, after tellTooMany has told the user.
ChoiceOutcome ChooseInputFiles(const QString& filter, QStringList& chosenFiles, const OpenFilesDialog& dialog,
                               const std::function<void()>& tellTooMany);

}  // namespace skarvel
