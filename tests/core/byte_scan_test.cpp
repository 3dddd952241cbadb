/*
 * Checks the two byte scans against plain references: CountByte against std::count over several
 * fillings and lengths, and LastIndexBefore against newline positions worked out by hand.
 */
#include "core/byte_scan.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>

namespace skarvel {
namespace {

// Lengths around the counting blocks of 4080 bytes; fillings up to every byte a match, which
// fills each tally of a block to its limit.
TEST(ByteScanTest, CountsEveryOccurrenceAcrossBlocks)
{
    const struct {
        const char* name;
        char (*byteAt)(qsizetype index);
    } fillings[] = {
        {"every byte", [](qsizetype) { return '\xC0'; }},
        {"none", [](qsizetype) { return 'a'; }},
        {"every third", [](qsizetype i) { return i % 3 == 0 ? '\xC0' : '\xC1'; }},
        {"runs across a block end", [](qsizetype i) { return i % 4080 > 4070 || i % 4080 < 9 ? '\xC0' : '\0'; }},
    };
    for (const auto& filling : fillings) {
        // The sizes are 0 and 1, then just under, at and just over one 4080-byte block, then past
        // two blocks, then many blocks.
        for (const qsizetype size : {0, 1, 15, 4079, 4080, 4081, 2 * 4080 + 17, 100'000}) {
            SCOPED_TRACE(std::string(filling.name) + ", " + std::to_string(size) + " bytes");
            QByteArray bytes(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = filling.byteAt(i);
            EXPECT_EQ(CountByte(bytes, '\xC0'), std::count(bytes.begin(), bytes.end(), '\xC0'));
        }
    }
}

TEST(ByteScanTest, FindsTheLastOccurrenceBeforeAPosition)
{
    // The end is exclusive: before 4 the last newline is at 3, and before 3 it is at 0. An end of
    // 0 or below finds nothing and gives -1.
    const QByteArray text = "\nab\ncd\n";
    const struct {
        qsizetype end;
        qsizetype expected;
    } cases[] = {{-1, -1}, {0, -1}, {1, 0}, {3, 0}, {4, 3}, {6, 3}, {7, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(LastIndexBefore(text, '\n', c.end), c.expected) << "before " << c.end;
    EXPECT_EQ(LastIndexBefore("abc", '\n', 3), -1);
}

}  // namespace
}  // namespace skarvel
