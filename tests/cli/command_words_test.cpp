/*
 * Checks CommandWords, which splits a command line into words the way a shell quotes. Single and
 * double quotes, backslash escapes and repeated spaces are handled, and $ is kept as plain text.
 * An unclosed quote or a trailing backslash gives a result that tests false.
 */
#include "cli/command_words.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(CommandWords, SplitsAsAShellWouldWithoutExpandingAnything)
{
    const struct {
        const char* line;
        QStringList words;
    } cases[] = {
        {"notify-send  limit", {"notify-send", "limit"}},
        {R"(sh -c 'echo "$LIMIT_CHANNEL" > out')", {"sh", "-c", R"(echo "$LIMIT_CHANNEL" > out)"}},
        {R"(mail -s "limit \"red\" \$1" ops)", {"mail", "-s", R"(limit "red" $1)", "ops"}},
        {R"(a\ b c'd'"e")", {"a b", "cde"}},
        {R"(say "")", {"say", ""}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandWords(QString::fromUtf8(c.line)), c.words) << c.line;
    for (const char* open : {"sh -c 'never closed", R"(say "half)", R"(ends\)"})
        EXPECT_FALSE(CommandWords(QString::fromUtf8(open))) << open;
}

}  // namespace
}  // namespace skarvel
