// Limits in the window: a value box and option of a channel outside its limits show it in colour
// and say it in words; a limits file with a mistake leaves the window without limits and says so.
#include "commands_test_support.h"

#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "ui/record_navigator.h"
#include "ui/single_string_window.h"

#include "capture_encoding.h"

#include <QPushButton>
#include <QRadioButton>

#include <qcustomplot.h>

#include <algorithm>
#include <QTest>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

class LimitsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    Config WithLimits(const QByteArray& text)
    {
        const QString path = test::WriteFile(folder_, u"limits.ini"_qs, text);
        Config config;
        config.LimitsPath = path;
        return config;
    }

private slots:
    // The sample pass's MCU voltage (channel 3): 3300, 3310, then 3320.
    void AValueOutsideItsLimitsShowsInColourAndWords()
    {
        CommandsWindow w(WithLimits("[MCU Voltage]\nyellow_high = 3305\nred_high = 3315\n"));
        w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
        w.Trigger(u"MnuOpenKISSFile");
        auto* box = Control<QLineEdit>(w.Window(), u"Text1_3"_qs);
        auto* option = Control<QRadioButton>(w.Window(), u"Option1_3"_qs);
        const QPalette within = box->palette();
        const struct {
            int record;
            QString words;  // empty: within its limits
        } records[] = {{3, u"red_high: 3320 is 5 above red_high 3315"_qs},
                       {2, u"yellow_high: 3310 is 5 above yellow_high 3305"_qs},
                       {1, QString()}};
        for (const auto& shown : records) {
            w.Window().Navigator().ShowRecordNumber(shown.record);
            QCOMPARE(box->text().toInt(), 3300 + 10 * (shown.record - 1));
            QCOMPARE(box->toolTip(), shown.words);
            QCOMPARE(option->toolTip(), shown.words);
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
            if (auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(i)); line && line->visible()
                && line->point1->coords().y() == line->point2->coords().y())
                lines << line->point1->coords().y();
        }
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines, (QList<double>{3305, 3315}));
        // Red and yellow are not the same colour.
        w.Window().Navigator().ShowRecordNumber(3);
        const QColor red = box->palette().color(QPalette::Base);
        w.Window().Navigator().ShowRecordNumber(2);
        QVERIFY(box->palette().color(QPalette::Base) != red);
    }

    // The single-string decode replaces the OBC records: their states are counted afresh.
    void ADecodedStringTakesItsOwnLimitState()
    {
        const int obcTemp = FirstObcChannel + 1;
        const QString pass = QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss");
        Session reading;
        test::RecordingSink quiet;
        reading.ReadFile(pass, InputKind::KissCapture, quiet);
        const double fromPass = reading.State().tables.Record(TableKind::Obc, 1).Values[obcTemp];
        const capturegen::ObcPayload payload = capturegen::ObcPayloadAt(400.0, 1661860800, 40);
        const double decoded = test::DecodedValues(capturegen::ObcFrame(payload))[obcTemp];
        QVERIFY(fromPass != decoded);
        // A limit between the two: the pass's first record outside it, the decoded one inside.
        const QByteArray key = fromPass > decoded ? "red_high" : "red_low";
        CommandsWindow w(WithLimits("[OBC Temp]\n" + key + " = " + QByteArray::number((fromPass + decoded) / 2, 'g', 17)));
        w.choices.push_back({pass});
        w.Trigger(u"MnuOpenKISSFile");
        w.Window().Sink().SelectChannelAndShow(obcTemp);
        auto* box = Control<QLineEdit>(w.Window(), u"Text1_%1"_qs.arg(obcTemp));
        QVERIFY(box->toolTip().startsWith(QString::fromLatin1(key)));

        w.answer = QMessageBox::Yes;
        w.Trigger(u"MnuDecodeSingleStr");
        SingleStringWindow* form = w.commands.DecodeWindow();
        QVERIFY(form);
        Control<QLineEdit>(*form, u"Text1"_qs)->setText(QString::fromLatin1(test::PayloadBytes(payload).toBase64()));
        QTest::mouseClick(Control<QPushButton>(*form, u"Command1"_qs), Qt::LeftButton);
        QCOMPARE(w.State().tables.ObcCount, 1);
        QCOMPARE(box->toolTip(), QString());
    }

    void ALimitsFileWithAMistakeLeavesTheWindowWithoutLimitsAndSaysSo()
    {
        CommandsWindow w(WithLimits("[MCU Voltage]\nred_high = 3315 mV\n"));
        const QString expected = u"Limits not used: "_qs + folder_.filePath(u"limits.ini"_qs)
            + u":2: red_high = 3315 mV is no number"_qs;
        QCOMPARE(w.Status(), expected);
        QVERIFY(w.Log().contains(expected));
        w.choices.push_back({QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss")});
        w.Trigger(u"MnuOpenKISSFile");
        w.Window().Navigator().ShowRecordNumber(3);
        QCOMPARE(Control<QLineEdit>(w.Window(), u"Text1_3"_qs)->toolTip(), QString());
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::LimitsWindowTest)
#include "limits_window_test.moc"
