/*
 * Counts how often a byte occurs using blocks of byte-wide tallies, and finds a byte's last
 * position before an index, using memrchr where glibc provides it.
 */
#include "core/byte_scan.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace skarvel {

qsizetype CountByte(QByteArrayView bytes, char byte)
{
    // Sixteen byte-wide tallies side by side, which the compiler keeps in one vector register,
    // emptied every 255 rows before they can overflow.
    constexpr qsizetype Lanes = 16;
    // 255 rows keep each uint8 tally at 255 or less: a block of 4080 matching bytes gives every
    // lane exactly 255, so none wraps.
    constexpr qsizetype RowsPerBlock = 255;
    constexpr qsizetype BlockBytes = Lanes * RowsPerBlock;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    qsizetype total = 0;
    for (; end - at >= BlockBytes; at += BlockBytes) {
        std::array<std::uint8_t, Lanes> tallies{};
        for (qsizetype row = 0; row < RowsPerBlock; ++row) {
            for (qsizetype lane = 0; lane < Lanes; ++lane)
                tallies[static_cast<size_t>(lane)] += at[row * Lanes + lane] == byte;
        }
        for (const std::uint8_t tally : tallies)
            total += tally;
    }
    // The tail, shorter than one 4080-byte block, is counted byte by byte.
    for (; at != end; ++at)
        total += *at == byte;
    return total;
}

// Searches positions 0 to end - 1 and returns the highest one holding byte, or -1 when none does.
qsizetype LastIndexBefore(QByteArrayView bytes, char byte, qsizetype end)
{
    // A zero or negative end searches nothing.
    if (end <= 0)
        return -1;
#ifdef __GLIBC__
    const void* found = ::memrchr(bytes.data(), byte, static_cast<size_t>(end));
    return found ? static_cast<const char*>(found) - bytes.data() : -1;
#else
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (bytes[i] == byte)
            return i;
    }
    return -1;
#endif
}

}  // namespace skarvel
