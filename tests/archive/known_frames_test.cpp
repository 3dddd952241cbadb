/*
 * Checks KnownFrames, a bounded store that maps a frame key to an id and a time. Keys are built so
 * that pairs share a fingerprint and all share the same low bits. With those keys, each remembered
 * frame is still found again by its whole key. Once MostFrames are held, the next Remember returns
 * false, forgets every earlier frame and keeps only the new one.
 */
#include "archive/known_frames.h"

#include <gtest/gtest.h>

namespace skarvel::test {
namespace {

// Keys that share their fingerprint in pairs and all have the same low 20 bits: a poor spread.
FrameKey KeyNumber(std::int64_t n)
{
    // For n = 5 the fingerprint is 2 << 20 and the second field is 5. For n = 4 the fingerprint is
    // the same and the second field is 4.
    return {(n / 2) << 20, static_cast<std::uint64_t>(n)};
}

TEST(KnownFrames, FindsEveryFrameItRemembersByTheWholeKeyAsItGrows)
{
    KnownFrames known;
    constexpr std::int64_t Frames = 20000;
    for (std::int64_t n = 0; n < Frames; ++n)
        ASSERT_TRUE(known.Remember(KeyNumber(n), n + 1, n * 10));
    EXPECT_EQ(known.Size(), static_cast<size_t>(Frames));
    for (std::int64_t n = 0; n < Frames; ++n) {
        const KnownFrames::Entry* entry = known.Find(KeyNumber(n));
        ASSERT_NE(entry, nullptr) << n;
        EXPECT_EQ(entry->id, n + 1);
        EXPECT_EQ(entry->time, n * 10);
    }
    // Same fingerprint, another frame.
    EXPECT_EQ(known.Find({KeyNumber(0).fingerprint, 99}), nullptr);
}

TEST(KnownFrames, ForgetsEverythingOnceFullAndSaysSo)
{
    KnownFrames known;
    const auto most = static_cast<std::int64_t>(KnownFrames::MostFrames);
    for (std::int64_t n = 0; n < most; ++n)
        ASSERT_TRUE(known.Remember(KeyNumber(n), n + 1, 0));
    EXPECT_FALSE(known.Remember(KeyNumber(most), most + 1, 0));
    EXPECT_EQ(known.Size(), 1u);
    EXPECT_EQ(known.Find(KeyNumber(0)), nullptr);
    ASSERT_NE(known.Find(KeyNumber(most)), nullptr);
}

}  // namespace
}  // namespace skarvel::test
