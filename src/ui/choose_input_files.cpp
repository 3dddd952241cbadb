/*
 * Checks that a multiple selection from the open dialog fits the fixed room for names, then sorts
 * the chosen paths and stores them.
 */
#include "ui/choose_input_files.h"

#include <QFileInfo>

#include <algorithm>

namespace skarvel {

bool ChosenNamesFit(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    // The folder is taken from the first path only and counted once. For example, a 7-character
    // folder with two 10-character names needs 7 + 11 + 11 = 29.
    qsizetype length = QFileInfo(paths.first()).path().size();
    for (const QString& path : paths)
        length += QFileInfo(path).fileName().size() + 1;
    return length <= ChosenNamesRoom;
}

ChoiceOutcome ChooseInputFiles(const QString& filter, QStringList& chosenFiles, const OpenFilesDialog& dialog,
                               const std::function<void()>& tellTooMany)
{
    QStringList chosen = dialog(filter);
    if (chosen.isEmpty())
        return ChoiceOutcome::Cancelled;
    if (!ChosenNamesFit(chosen)) {
        tellTooMany();
        return ChoiceOutcome::TooMany;
    }
    // stable_sort keeps the dialog's order among names that differ only in case.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    chosenFiles = chosen;
    return ChoiceOutcome::Chosen;
}

}  // namespace skarvel
