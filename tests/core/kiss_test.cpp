/*
 * Checks that KISS escape pairs are undone, both into a new array and into a reused buffer.
 */
#include "core/kiss.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(UnescapeKiss, PairsAreUndoneInTheirOrder)
{
    struct Case {
        QByteArray escaped;
        QByteArray plain;
    };
    // DB DC becomes C0 and DB DD becomes DB. The result of one pair is not scanned again, so DB DD
    // DC gives DB DC. A DB that is followed by neither DC nor DD, or that ends the text, stays as
    // it is.
    const Case cases[] = {
        {QByteArray::fromHex("01DBDC02"), QByteArray::fromHex("01C002")},
        {QByteArray::fromHex("DBDD"), QByteArray::fromHex("DB")},
        {QByteArray::fromHex("DBDDDC"), QByteArray::fromHex("DBDC")},
        {QByteArray::fromHex("DBDB"), QByteArray::fromHex("DBDB")},
        {QByteArray::fromHex("41DB"), QByteArray::fromHex("41DB")},
        {QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnescapeKiss(c.escaped).toHex(), c.plain.toHex()) << c.escaped.toHex().constData();
        // A reader's buffer still holds a longer earlier frame: none of it may remain.
        QByteArray buffer = QByteArray::fromHex("0102030405060708");
        // Unescaping into a buffer must replace its whole contents, so an eight-byte earlier frame
        // leaves no tail behind a shorter result.
        UnescapeKissInto(c.escaped, buffer);
        EXPECT_EQ(buffer.toHex(), c.plain.toHex()) << c.escaped.toHex().constData();
    }
}

}  // namespace
}  // namespace skarvel
