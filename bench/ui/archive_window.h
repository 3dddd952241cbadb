#pragma once

#include "session/archive_view.h"
#include "session/session.h"
#include "ui/chart_frame.h"
#include "ui/main_window.h"
#include "ui/window_commands.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace skarvel {

// Every timed record of an archive, both kinds.
inline TimeRange WholeArchive(ArchiveView& archive)
{
    const RangeTallies tallies = archive.Tally({}).value();
    return {std::min(tallies[0].first, tallies[1].first), std::max(tallies[0].last, tallies[1].last) + 1};
}

// The window at a usual size, shown, with the whole of an archive opened as a range through its
// command and the trend on the time axis.
struct ArchiveWindow {
    Session session;
    MainWindow window{session};
    WindowCommands commands{window};

    explicit ArchiveWindow(const QString& archive)
    {
        window.FillChannelCatalogue();
        window.resize(1280, 900);
        window.show();
        QCoreApplication::processEvents();
        QString problem;
        const std::unique_ptr<ArchiveView> counting = ArchiveView::Open(archive, problem);
        if (!counting)
            qFatal("%s", qPrintable(problem));
        const TimeRange whole = WholeArchive(*counting);
        commands.Seams().chooseArchiveRange = [archive, whole](QWidget*, const QString&) {
            return std::optional<ArchiveRangeChoice>({archive, whole});
        };
        window.Menus().openArchiveRange->trigger();
        window.ChartArea().ChooseTimeAxis(true);
        QCoreApplication::processEvents();
    }
};

}  // namespace skarvel
