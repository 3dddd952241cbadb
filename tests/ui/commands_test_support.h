#pragma once

#include "ui/window_commands.h"
#include "window_test_support.h"

#include "pass_model.h"
#include "support/file_bytes.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <deque>

namespace skarvel::test {

// A message box the commands showed instead of waiting for the user.
struct ShownMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// A started window with its commands, whose seams never wait: the open dialog returns the
// next queued choice (a cancel when none is left), message boxes are recorded (and answered
// with answer, when it is one of their buttons), and no converter is found unless a test
// says where one is.
struct CommandsWindow {
    ShownWindow shown;
    WindowCommands commands{shown.window};
    std::deque<QStringList> choices;
    QStringList dialogFilters;
    QStringList dialogFolders;
    std::vector<ShownMessage> messages;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QString converter;
    // What "Open Archive Range..." is answered with, once; and the archives it offered.
    std::optional<ArchiveRangeChoice> rangeChoice;
    QStringList offeredArchives;

    explicit CommandsWindow(const Config& config = {}) : shown(config)
    {
        commands.Seams() = {
            [this](QWidget*, const QString& filter, const QString& folder) {
                dialogFilters << filter;
                dialogFolders << folder;
                if (choices.empty())
                    return QStringList();
                QStringList next = choices.front();
                choices.pop_front();
                return next;
            },
            [this](QMessageBox& box) {
                messages.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
                if (QAbstractButton* button = box.button(answer))
                    button->click();
            },
            [this] { return converter; },
            [this](QWidget*, const QString& archive) {
                offeredArchives << archive;
                std::optional<ArchiveRangeChoice> next = rangeChoice;
                rangeChoice.reset();
                return next;
            },
        };
    }

    MainWindow& Window() { return shown.window; }
    ProgramState& State() { return shown.window.State(); }
    // The menu command, and the load it starts, if any, to its end.
    void Trigger(QStringView action)
    {
        Control<QAction>(shown.window, action.toString())->trigger();
        WaitForLoad(shown.session);
    }
    QString Status() { return Control<QLineEdit>(shown.window, u"Text4"_qs)->text(); }
    // The log pane once the lines waiting for the next turn of the event loop are in.
    QString Log()
    {
        QCoreApplication::processEvents();
        return LogPaneText(shown.window);
    }
    QString ValueBox(int channel)
    {
        return Control<QLineEdit>(shown.window, u"Text1_"_qs + QString::number(channel))->text();
    }
};

// A simulated pass of beacon and OBC frames taking turns, from startHour on 2022-08-30.
inline std::vector<capturegen::PassFrame> Pass(int beacons, int obcFrames, int startHour = 12)
{
    return capturegen::SimulatePass(
        {beacons, obcFrames, QDateTime(QDate(2022, 8, 30), QTime(startHour, 0), Qt::UTC), 10000});
}

inline QByteArray Capture(int beacons, int obcFrames, int startHour = 12)
{
    return capturegen::KissCapture(Pass(beacons, obcFrames, startHour));
}

// A SatNOGS export with CR LF line ends.
inline QByteArray Export(int beacons, int obcFrames)
{
    return capturegen::SatnogsExport(Pass(beacons, obcFrames));
}

// Writes bytes as a file of the folder; names may hold subfolders.
inline QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace skarvel::test
