/*
 * Tests the file-choosing step with a fake dialog that returns preset paths and records the filter
 * it was shown. A choice replaces the list, sorted without regard to case. A cancel or an
 * over-long choice leaves the list as it was, and only an over-long choice calls the notify
 * callback. ChosenNamesFit is checked against a 2048-character budget: the folder is counted once,
 * then each name with its separator.
 */
#include "ui/choose_input_files.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// A dialog that returns the given paths and remembers the filter it was shown with.
struct FakeDialog {
    QStringList chosen;
    QString filter;
    // The returned function captures this, so the FakeDialog must outlive every call to it.
    OpenFilesDialog Function()
    {
        return [this](const QString& shownFilter) {
            filter = shownFilter;
            return chosen;
        };
    }
};

TEST(ChooseInputFiles, ChosenPathsReplaceTheListSortedWithoutRegardToCase)
{
    // "/p/a.kss" precedes "/p/A.kss" only because the sort keeps the dialog's order for names
    // equal apart from case.
    FakeDialog dialog{{"/p/c.kss", "/p/B.kss", "/p/a.kss", "/p/A.kss"}, {}};
    QStringList list3{"/old/x.kss"};
    int told = 0;
    EXPECT_EQ(ChooseInputFiles("KISS", list3, dialog.Function(), [&told] { ++told; }), ChoiceOutcome::Chosen);
    // Names equal apart from case keep the dialog's order.
    EXPECT_EQ(list3, QStringList({"/p/a.kss", "/p/A.kss", "/p/B.kss", "/p/c.kss"}));
    EXPECT_EQ(dialog.filter, "KISS");
    EXPECT_EQ(told, 0);
}

TEST(ChooseInputFiles, CancelAndTooManyKeepTheList)
{
    // Counted as in the ChosenNamesFit test, the 40 paths come to 101 + 10×56 + 30×57 = 2371
    // characters, past 2048.
    const QString folder = "/" + QString(100, u'f');
    QStringList tooMany;
    for (int i = 0; i < 40; ++i)
        tooMany << folder + "/" + QString(50, u'n') + QString::number(i) + ".kss";
    const struct {
        const char* name;
        QStringList chosen;
        ChoiceOutcome outcome;
        int told;
    } cases[] = {
        {"cancel", {}, ChoiceOutcome::Cancelled, 0},
        {"too many", tooMany, ChoiceOutcome::TooMany, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialog dialog{c.chosen, {}};
        QStringList list3{"/old/x.kss"};
        int told = 0;
        EXPECT_EQ(ChooseInputFiles("KISS", list3, dialog.Function(), [&told] { ++told; }), c.outcome);
        EXPECT_EQ(list3, QStringList{"/old/x.kss"});
        // The callback fires once for too many and never on cancel.
        EXPECT_EQ(told, c.told);
    }
}

TEST(ChosenNamesFit, FolderOnceThenEachNameWithASeparator)
{
    const QString folder = "/" + QString(99, u'f');  // 100 characters
    QStringList paths;
    for (int i = 0; i < 16; ++i)
        paths << folder + "/" + QString(114, u'n') + QStringLiteral("%1.kss").arg(i, 2, 10, QLatin1Char('0'));
    // 100 + 16 * (120 + 1) = 2036, and a last name of 11 characters with its separator: 2048.
    paths << folder + "/abcde01.kss";
    EXPECT_TRUE(ChosenNamesFit(paths));
    // The twelve-character name brings the total to 2049, one past the limit.
    paths.last() = folder + "/abcdef01.kss";
    EXPECT_FALSE(ChosenNamesFit(paths));
    // One file: its whole path and the separator.
    EXPECT_TRUE(ChosenNamesFit({"/" + QString(2046, u'n')}));
    // Here 2048 path characters plus the separator make 2049.
    EXPECT_FALSE(ChosenNamesFit({"/" + QString(2047, u'n')}));
}

}  // namespace
}  // namespace skarvel
