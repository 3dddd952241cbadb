#include "core/hex_signature.h"

#include "core/hex_text.h"

#include <algorithm>
#include <array>
#include <functional>

namespace skarvel {

// From an even digit on, the signature is its own bytes; from an odd digit on, it is fifteen
// whole bytes between the low half of the byte before and the high half of the one after.
bool BytesHexHolds(const std::uint8_t* bytes, qsizetype count, std::string_view signature)
{
    std::array<std::uint8_t, 32> digits{};
    for (size_t i = 0; i < digits.size(); ++i)
        digits[i] = static_cast<std::uint8_t>(HexDigitValues[static_cast<unsigned char>(signature[i])]);
    std::array<std::uint8_t, 16> aligned{};
    for (size_t k = 0; k < aligned.size(); ++k)
        aligned[k] = static_cast<std::uint8_t>(digits[2 * k] << 4 | digits[2 * k + 1]);
    // A frame of the satellite opens with it: that needs no search tables.
    if (count >= static_cast<qsizetype>(aligned.size()) && std::equal(aligned.begin(), aligned.end(), bytes))
        return true;
    std::array<std::uint8_t, 15> shifted{};
    for (size_t k = 0; k < shifted.size(); ++k)
        shifted[k] = static_cast<std::uint8_t>(digits[2 * k + 1] << 4 | digits[2 * k + 2]);

    const std::uint8_t* const end = bytes + count;
    const std::boyer_moore_horspool_searcher alignedSearch(aligned.begin(), aligned.end());
    if (std::search(bytes, end, alignedSearch) != end)
        return true;
    const std::boyer_moore_horspool_searcher shiftedSearch(shifted.begin(), shifted.end());
    // The middle bytes stand one after the signature's first digit's byte.
    for (const std::uint8_t* at = bytes + 1; at < end;) {
        at = std::search(at, end, shiftedSearch);
        if (at == end)
            return false;
        const std::uint8_t* after = at + shifted.size();
        if (after < end && (at[-1] & 0x0F) == digits.front() && (*after >> 4) == digits.back())
            return true;
        ++at;
    }
    return false;
}

}  // namespace skarvel
