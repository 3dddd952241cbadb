#pragma once

#include "core/program_state.h"
#include "ui/main_window.h"

#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

namespace skarvel::test {

// A named control of the window; fails the test when it is missing.
template <typename Widget>
Widget* Control(const QObject& window, const QString& name)
{
    auto* widget = window.findChild<Widget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Appends count records to a table; value(channel, position) gives every channel's value.
inline void AppendRecords(ProgramState& state, TableKind table, int count,
                          const std::function<double(int, int)>& value, const QString& timestamp = {})
{
    const int first = table == TableKind::Beacon ? 0 : FirstObcChannel;
    const int last = table == TableKind::Beacon ? FirstObcChannel - 1 : ChannelCount - 1;
    for (int i = 0; i < count; ++i) {
        TelemetryRecord* record = state.tables.AppendRecord(table, timestamp);
        const int position = state.tables.Count(table);
        for (int channel = first; channel <= last; ++channel)
            record->Values[channel] = value(channel, position);
    }
}

// Each value tells its channel and position apart: 1000 * position + channel.
inline double PositionValue(int channel, int position)
{
    return 1000.0 * position + channel;
}

// A freshly started window as the user sees it, without conf.ini.
struct ShownWindow {
    MainWindow window;

    ShownWindow()
    {
        window.FillChannelCatalogue();
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

}  // namespace skarvel::test
