#pragma once

#include "core/program_state.h"
#include "export/record_texts.h"
#include "session/session.h"
#include "ui/main_window.h"
#include "ui/record_navigator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTabWidget>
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
inline void AppendRecords(ProgramState& state, TableKind table, int count, const std::function<double(int, int)>& value,
                          const QString& timestamp = {})
{
    const int first = table == TableKind::Beacon ? 0 : FirstObcChannel;
    const int last = table == TableKind::Beacon ? FirstObcChannel - 1 : ChannelCount - 1;
    for (int i = 0; i < count; ++i) {
        auto record = state.tables.AppendRecord(table, timestamp);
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

// Why the value boxes, the time stamp, the position text and the scroll bar do not all
// describe the scroll bar's record; empty when they do.
inline QString OtherRecordShown(MainWindow& window)
{
    const int n = Control<QScrollBar>(window, u"HScroll1"_qs)->value();
    const int maximum = window.Navigator().ScrollMaximum();
    const QString position = u'#' + QString::number(n) + u" / "_qs + QString::number(maximum);
    if (Control<QLineEdit>(window, u"Text2"_qs)->text() != position)
        return u"Text2 reads "_qs + Control<QLineEdit>(window, u"Text2"_qs)->text() + u", not "_qs + position;
    if (maximum == 0)
        return {};
    const RecordTables& tables = window.State().tables;
    for (int k = 0; k < ChannelCount; ++k) {
        const QString expected = RecordValueText(k, tables.Record(ChannelTable(k), n).Values[k], QLocale());
        const QString shown = Control<QLineEdit>(window, u"Text1_"_qs + QString::number(k))->text();
        if (!expected.isEmpty() && shown != expected)
            return u"Text1_%1 shows %2, record %3 holds %4"_qs.arg(k).arg(shown).arg(n).arg(expected);
    }
    const QString stamp =
        u"RX Timestamp: "_qs + tables.Record(ChannelTable(window.State().SelectedChannel), n).RxTimestamp();
    if (Control<QLabel>(window, u"Label4"_qs)->text() != stamp)
        return u"Label4 reads "_qs + Control<QLabel>(window, u"Label4"_qs)->text() + u", not "_qs + stamp;
    return {};
}

// The log pane as the user reads it: on its page of the shown window, which brings in the
// lines that waited while it was hidden. The page shown before is shown again.
inline QString LogPaneText(QWidget& window)
{
    window.show();
    auto* pages = Control<QTabWidget>(window, QStringLiteral("SSTab1"));
    const int shown = pages->currentIndex();
    auto* log = Control<QPlainTextEdit>(window, QStringLiteral("Text5"));
    pages->setCurrentIndex(pages->indexOf(log->parentWidget()));
    const QString text = log->toPlainText();
    pages->setCurrentIndex(shown);
    return text;
}

// A freshly started window as the user sees it, with the settings given (by default those
// of an empty conf.ini).
// Lets the session's load, if one runs, store its batches and end: the event loop runs until then.
inline void WaitForLoad(Session& session)
{
    while (session.Load().Running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct ShownWindow {
    Session session;
    MainWindow window{session};

    explicit ShownWindow(const Config& config = {}) : session(config)
    {
        window.FillChannelCatalogue();
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

}  // namespace skarvel::test
