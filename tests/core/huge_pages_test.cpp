#include "core/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace skarvel {
namespace {

// Sizes below, at and beyond a 2 MB page: every byte reads zero and takes a write, the last
// one included, also after huge pages were asked for over more than the block holds.
TEST(ZeroedPagesTest, EveryByteIsZeroAndWritable)
{
    for (const std::size_t bytes :
         {std::size_t{1}, std::size_t{4096}, std::size_t{2} << 20, (std::size_t{5} << 20) + 7}) {
        SCOPED_TRACE(bytes);
        ZeroedPages block(bytes);
        ASSERT_TRUE(block);
        block.AdviseHugePages(bytes + (std::size_t{4} << 20));
        auto* first = static_cast<unsigned char*>(block.Data());
        EXPECT_TRUE(std::all_of(first, first + bytes, [](unsigned char b) { return b == 0; }));
        std::fill(first, first + bytes, 0xA5);
        EXPECT_EQ(first[bytes - 1], 0xA5);
    }
}

TEST(ZeroedPagesTest, AMovedBlockKeepsItsBytes)
{
    ZeroedPages block(100);
    static_cast<unsigned char*>(block.Data())[99] = 7;
    ZeroedPages moved(std::move(block));
    EXPECT_FALSE(block);
    ASSERT_TRUE(moved);
    EXPECT_EQ(static_cast<unsigned char*>(moved.Data())[99], 7);
    ZeroedPages other(10);
    other = std::move(moved);
    EXPECT_EQ(static_cast<unsigned char*>(other.Data())[99], 7);
}

}  // namespace
}  // namespace skarvel
