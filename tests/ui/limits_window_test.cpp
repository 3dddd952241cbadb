// Limits in the window: a value box and option of a channel outside its limits show it in colour
// and say it in words; a limits file with a mistake leaves the window without limits and says so.
#include "commands_test_support.h"

#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "ui/box_colours.h"
#include "ui/record_navigator.h"
#include "ui/single_string_window.h"

#include "capture_encoding.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <qcustomplot.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

// Each test builds a CommandsWindow from a Config whose LimitsPath names a file written by
// WithLimits, loads the sample pass through the replaced open dialog and then reads the widgets.
class LimitsWindowTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the object; WithLimits writes limits.ini in it again each time,
    // replacing the earlier text.
    QTemporaryDir folder_;

    Config WithLimits(const QByteArray& text)
    {
        const QString path = test::WriteFile(folder_, u"limits.ini"_qs, text);
        Config config;
        config.LimitsPath = path;
        return config;
    }

    // A table's cells, a row to a line, " | " between the cells.
    static QStringList Rows(const QTableWidget* table)
    {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            rows << cells.join(u" | "_qs);
        }
        return rows;
    }

private slots:
    // The sample pass's MCU voltage (channel 3): 3300, 3310, then 3320.
    void AValueOutsideItsLimitsShowsInColourAndWords()
    {
        // Above 3305 is yellow and above 3315 red, so records 1, 2 and 3 are within, yellow and
        // red.
        CommandsWindow w(WithLimits("[MCU Voltage]\nyellow_high = 3305\nred_high = 3315\n"));
        w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
        w.Trigger(u"MnuOpenKISSFile");
        auto* box = Control<QLineEdit>(w.Window(), u"Text1_3"_qs);
        auto* option = Control<QRadioButton>(w.Window(), u"Option1_3"_qs);
        // The palette right after the load serves as the look of a value within its limits.
        const QPalette within = box->palette();
        const struct {
            int record;
            QString words;  // empty: within its limits
        } records[] = {{3, u"red_high: 3320 is 5 above red_high 3315"_qs},
                       {2, u"yellow_high: 3310 is 5 above yellow_high 3305"_qs},
                       {1, QString()}};
        // Going 3, 2, 1 makes every record replace a coloured look, so record 1 must restore the
        // plain colour.
        for (const auto& shown : records) {
            w.Window().Navigator().ShowRecordNumber(shown.record);
            // Record 2, for instance, shows 3300 + 10 * 1 = 3310.
            QCOMPARE(box->text().toInt(), 3300 + 10 * (shown.record - 1));
            QCOMPARE(box->toolTip(), shown.words);
            QCOMPARE(option->toolTip(), shown.words);
            // The option fills its background only when the value is outside a limit.
            QCOMPARE(option->autoFillBackground(), !shown.words.isEmpty());
            if (shown.words.isEmpty())
                QCOMPARE(box->palette().color(QPalette::Base), within.color(QPalette::Base));
            else
                QVERIFY(box->palette().color(QPalette::Base) != within.color(QPalette::Base));
        }
        // The channel's chart draws its limits as lines across it.
        w.Window().Navigator().ChannelClicked(3, false);
        auto* plot = Control<QCustomPlot>(w.Window(), u"MSChart1"_qs);
        QList<double> lines;
        for (int i = 0; i < plot->itemCount(); ++i) {
            // Only visible lines whose two points share a y value are horizontal, and those count
            // as limit lines.
            if (auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(i));
                line && line->visible() && line->point1->coords().y() == line->point2->coords().y())
                lines << line->point1->coords().y();
        }
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines, (QList<double>{3305, 3315}));
        // And marks the records outside them, named in the legend: here a record's own state.
        QMap<QString, QList<QPointF>> marks;
        // Plottable 0 is passed over; each later one holds marks and is keyed by its legend name.
        for (int i = 1; i < plot->plottableCount(); ++i) {
            const QCPPlottableInterface1D* points = plot->plottable(i)->interface1D();
            for (int k = 0; k < points->dataCount(); ++k)
                marks[plot->plottable(i)->name()] << QPointF(points->dataMainKey(k), points->dataMainValue(k));
        }
        QMap<QString, QList<QPointF>> outside;
        // The expected marks are worked out from each record's own value: above 3315 is red,
        // otherwise above 3305 is yellow.
        for (int n = 1; n <= w.State().tables.BeaconCount; ++n) {
            const double value = w.State().tables.Record(TableKind::Beacon, n).Values[3];
            if (value > 3305)
                outside[value > 3315 ? u"outside red limits"_qs : u"outside yellow limits"_qs] << QPointF(n, value);
        }
        QCOMPARE(outside[u"outside yellow limits"_qs].front(), QPointF(2, 3310));
        QCOMPARE(outside[u"outside red limits"_qs].front(), QPointF(3, 3320));
        // The maps must match in names and in the points and their order.
        QCOMPARE(marks, outside);
        // Red and yellow are not the same colour.
        w.Window().Navigator().ShowRecordNumber(3);
        // Record 3 shows the red background.
        const QColor red = box->palette().color(QPalette::Base);
        w.Window().Navigator().ShowRecordNumber(2);
        QVERIFY(box->palette().color(QPalette::Base) != red);
    }

    // The page lists the shown record's channels outside their limits, and every channel's records
    // per state over the loaded records, in words.
    void TheLimitsPageListsTheShownRecordAndTheCountsOverTheRecords()
    {
        // No value falls under -1e9, so Reset Counter has one row, with every record within
        // limits.
        CommandsWindow w(WithLimits("[MCU Voltage]\nyellow_high = 3305\nred_high = 3315\n"
                                    "[Reset Counter]\nred_low = -1e9\n"));
        w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
        w.Trigger(u"MnuOpenKISSFile");
        auto* shown = Control<QTableWidget>(w.Window(), u"LimitsInRecord"_qs);
        w.Window().Navigator().ShowRecordNumber(3);
        QCOMPARE(Rows(shown), (QStringList{u"MCU Voltage | 3320 | red_high: 3320 is 5 above red_high 3315"_qs}));
        // The state column of the row takes RedLimitBackground.
        QCOMPARE(shown->item(0, 2)->background().color(), RedLimitBackground);
        w.Window().Navigator().ShowRecordNumber(1);
        // Record 1 is within every limit, so the page lists no channel.
        QCOMPARE(Rows(shown), QStringList());

        // The pass's MCU voltage goes up and down through the limits: the counts and times as
        // each record's own state gives them.
        const RecordTables& tables = w.State().tables;
        struct Span {
            int records = 0;
            // first and last start at the far ends of the range, so the first record counted sets
            // both.
            UtcMilliseconds first = std::numeric_limits<UtcMilliseconds>::max();
            UtcMilliseconds last = std::numeric_limits<UtcMilliseconds>::min();
        };
        std::map<int, Span> spans;  // 0 within, 1 yellow_high, 2 red_high; -1 every record
        for (int n = 1; n <= tables.BeaconCount; ++n) {
            const TelemetryRecord& record = tables.Record(TableKind::Beacon, n);
            const double value = record.Values[3];
            // Each record is counted twice: under its own state and under -1, the total.
            for (const int state : {value > 3315 ? 2 : value > 3305 ? 1 : 0, -1}) {
                Span& span = spans[state];
                ++span.records;
                span.first = std::min(span.first, record.RxTime);
                span.last = std::max(span.last, record.RxTime);
            }
        }
        // Four keys: the pass has records in all three states, plus the total.
        QCOMPARE(spans.size(), 4U);
        const auto row = [](const QString& channel, const QString& state, const Span& span) {
            return u"%1 | %2 | %3 | %4 | %5"_qs.arg(channel, state)
                .arg(span.records)
                .arg(UtcStampText(span.first), UtcStampText(span.last));
        };
        // Reset Counter's single row comes first, then MCU Voltage within, yellow_high and
        // red_high.
        const QStringList counts{row(u"Reset Counter"_qs, u"within limits"_qs, spans[-1]),
                                 row(u"MCU Voltage"_qs, u"within limits"_qs, spans[0]),
                                 row(u"MCU Voltage"_qs, u"yellow_high"_qs, spans[1]),
                                 row(u"MCU Voltage"_qs, u"red_high"_qs, spans[2])};
        QCOMPARE(Rows(Control<QTableWidget>(w.Window(), u"LimitsOverRecords"_qs)), counts);
    }

    // Under a dark desktop palette every value box and marked option still sets a text colour
    // that stands apart from its background: plain, chosen, yellow and red.
    void ColoursReadInADarkTheme()
    {
        // Kept so the application palette can be set back at the end.
        const QPalette before = QApplication::palette();
        QPalette dark;
        for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(45, 45, 48)},
                                           {QPalette::WindowText, QColor(230, 230, 230)},
                                           {QPalette::Base, QColor(30, 30, 30)},
                                           {QPalette::Text, QColor(230, 230, 230)},
                                           {QPalette::Button, QColor(45, 45, 48)},
                                           {QPalette::ButtonText, QColor(230, 230, 230)}})
            dark.setColor(role, colour);
        QApplication::setPalette(dark);
        {
            // The window is built under the dark palette and, in this block, destroyed before the
            // palette is restored.
            CommandsWindow w(WithLimits("[MCU Voltage]\nyellow_high = 3305\nred_high = 3315\n"));
            w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
            w.Trigger(u"MnuOpenKISSFile");
            const auto apart = [](const QColor& a, const QColor& b) {
                // QColor lightness runs from 0 to 255, so this asks for well over a third of the
                // range between text and background.
                return std::abs(a.lightness() - b.lightness()) >= 100;
            };
            for (const int record : {1, 2, 3}) {
                w.Window().Navigator().ShowRecordNumber(record);
                for (const int channel : {1, 2, 3}) {  // a load chooses channel 1: its own background
                    auto* box = Control<QLineEdit>(w.Window(), u"Text1_%1"_qs.arg(channel));
                    QVERIFY2(apart(box->palette().color(QPalette::Base), box->palette().color(QPalette::Text)),
                             qPrintable(box->objectName()));
                }
                auto* option = Control<QRadioButton>(w.Window(), u"Option1_3"_qs);
                // An option that is not marked fills nothing, so only a marked one is checked.
                if (option->autoFillBackground())
                    QVERIFY(apart(option->palette().color(option->backgroundRole()),
                                  option->palette().color(option->foregroundRole())));
            }
        }
        QApplication::setPalette(before);
    }

    // The single-string decode replaces the OBC records: their states are counted afresh.
    void ADecodedStringTakesItsOwnLimitState()
    {
        const int obcTemp = FirstObcChannel + 1;
        const QString pass = QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss");
        Session reading;
        test::RecordingSink quiet;
        // A separate Session with a RecordingSink reads the pass, so its first OBC value is known
        // before any limit is set.
        reading.ReadFile(pass, InputKind::KissCapture, quiet);
        const double fromPass = reading.State().tables.Record(TableKind::Obc, 1).Values[obcTemp];
        const capturegen::ObcPayload payload = capturegen::ObcPayloadAt(400.0, 1661860800, 40);
        const double decoded = test::DecodedValues(capturegen::ObcFrame(payload))[obcTemp];
        // The two values must differ for a limit to fall between them.
        QVERIFY(fromPass != decoded);
        // A limit between the two: the pass's first record outside it, the decoded one inside.
        const QByteArray key = fromPass > decoded ? "red_high" : "red_low";
        CommandsWindow w(
            WithLimits("[OBC Temp]\n" + key + " = " + QByteArray::number((fromPass + decoded) / 2, 'g', 17)));
        w.choices.push_back({pass});
        w.Trigger(u"MnuOpenKISSFile");
        w.Window().Sink().SelectChannelAndShow(obcTemp);
        auto* box = Control<QLineEdit>(w.Window(), u"Text1_%1"_qs.arg(obcTemp));
        // The pass's first OBC record is outside the limit, so the tooltip names the key.
        QVERIFY(box->toolTip().startsWith(QString::fromLatin1(key)));

        // The answer the window gives to any message box the decode command shows.
        w.answer = QMessageBox::Yes;
        w.Trigger(u"MnuDecodeSingleStr");
        SingleStringWindow* form = w.commands.DecodeWindow();
        QVERIFY(form);
        // The payload goes in as base64 text, and Command1 decodes it.
        Control<QLineEdit>(*form, u"Text1"_qs)->setText(QString::fromLatin1(test::PayloadBytes(payload).toBase64()));
        QTest::mouseClick(Control<QPushButton>(*form, u"Command1"_qs), Qt::LeftButton);
        QCOMPARE(w.State().tables.ObcCount, 1);
        // One OBC record remains, the decoded one, and being within the limit its box has no
        // tooltip.
        QCOMPARE(box->toolTip(), QString());
    }

    void ALimitsFileWithAMistakeLeavesTheWindowWithoutLimitsAndSaysSo()
    {
        // "3315 mV" is no number, so the whole file is set aside.
        CommandsWindow w(WithLimits("[MCU Voltage]\nred_high = 3315 mV\n"));
        const QString expected =
            u"Limits not used: "_qs + folder_.filePath(u"limits.ini"_qs) + u":2: red_high = 3315 mV is no number"_qs;
        // The status, the log and the LimitsNotUsed label all carry one text naming the file and
        // its faulty line.
        QCOMPARE(w.Status(), expected);
        QVERIFY(w.Log().contains(expected));
        QCOMPARE(Control<QLabel>(w.Window(), u"LimitsNotUsed"_qs)->text(), expected);
        w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
        w.Trigger(u"MnuOpenKISSFile");
        w.Window().Navigator().ShowRecordNumber(3);
        // With limits, record 3's 3320 would be red; an empty tooltip shows none were applied.
        QCOMPARE(Control<QLineEdit>(w.Window(), u"Text1_3"_qs)->toolTip(), QString());
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::LimitsWindowTest)
#include "limits_window_test.moc"
