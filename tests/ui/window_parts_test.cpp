/*
 * Tests two parts of the main window on their own. LogPane is checked for holding lines back while
 * hidden and for keeping only the newest ones when shown. ChannelGrid is checked for the
 * ChannelChosen signal it emits on clicks and for the silence of Tick. Each slot builds its part
 * itself, shows it, and checks what it displays or emits.
 */
#include "ui/channel_grid.h"
#include "ui/log_pane.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace skarvel;

// The main window's parts on their own, without a window around them.
class WindowPartsTest : public QObject {
    Q_OBJECT
private slots:
    void LogPaneKeepsTheNewestLinesThatWaitedWhileHidden()
    {
        LogPane pane;
        for (int i = 0; i < 12000; ++i)
            pane.Append(u"line %1"_qs.arg(i));
        // While the pane is hidden only one block exists; appended lines wait instead of entering
        // the document.
        QCOMPARE(pane.blockCount(), 1);
        pane.show();
        QCOMPARE(pane.blockCount(), 5000);
        QVERIFY(pane.toPlainText().startsWith(u"line 7000\n"_qs));
        QVERIFY(pane.toPlainText().endsWith(u"\nline 11999"_qs));

        pane.hide();
        pane.Append(u"cleared before it was shown"_qs);
        // Clearing while hidden also drops the lines still waiting, so only the line appended
        // afterwards appears.
        pane.ClearLines();
        pane.Append(u"after"_qs);
        pane.show();
        QCOMPARE(pane.toPlainText(), u"after"_qs);
    }

    void GridTellsWhichChannelWasChosenAndHow()
    {
        QWidget pages;
        ChannelGrid grid(QPoint(), &pages);
        auto* layout = new QVBoxLayout(&pages);
        for (QWidget* page : grid.Pages())
            layout->addWidget(page);
        grid.FillCaptions();
        grid.FitToTexts();
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QSignalSpy chosen(&grid, &ChannelGrid::ChannelChosen);

        const struct {
            const char* name;
            int channel;
            Qt::MouseButton button;
            Qt::KeyboardModifiers modifiers;
            bool combined;
        } clicks[] = {
            {"plain click", 3, Qt::LeftButton, {}, false},
            {"Shift click on the OBC page", 36, Qt::LeftButton, Qt::ShiftModifier, true},
            {"right click", 5, Qt::RightButton, {}, true},
        };
        for (const auto& click : clicks) {
            QRadioButton* option = grid.Widgets().options[click.channel];
            // The click lands 6 pixels from the button's left edge, halfway down, where the
            // indicator is.
            QTest::mouseClick(option, click.button, click.modifiers, QPoint(6, option->height() / 2));
            QVERIFY2(option->isChecked(), click.name);
            QCOMPARE(chosen.size(), 1);
            // Each click emits once, with the channel and whether the choice was combined; both a
            // Shift click and a right click set it.
            QCOMPARE(chosen.takeFirst(), (QVariantList{click.channel, click.combined}));
        }

        // Tick checks a channel from code and emits nothing.
        grid.Tick(7);
        QVERIFY(grid.Widgets().options[7]->isChecked());
        QCOMPARE(chosen.size(), 0);
    }
};

QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
