#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <span>

namespace skarvel {

// Value of the byte run first..last (indices into bytes), least significant byte first.
// Inline, so the field readers' fixed runs unroll: the OBC decoder reads 39 fields a frame.
inline double AssembleLittleEndian(const std::uint8_t* bytes, int first, int last, bool isUnsigned)
{
    double value = bytes[first];
    double weight = 1;
    for (int k = first + 1; k <= last; ++k) {
        weight *= 256;
        if (k == last && !isUnsigned && (bytes[k] & 0x80))
            value += (bytes[k] - 256) * weight;
        else
            value += bytes[k] * weight;
    }
    return value;
}

// The bytes of the Count-byte field at a 1-based position.
template <int Count>
std::array<std::uint8_t, Count> FieldBytes(std::span<const std::uint8_t> bytes, int position)
{
    assert(position >= 1 && position - 1 + Count <= static_cast<int>(bytes.size()));
    std::array<std::uint8_t, Count> field{};
    for (int k = 0; k < Count; ++k)
        field[k] = bytes[static_cast<size_t>(position - 1 + k)];
    return field;
}

// Field readers over a payload; position is 1-based. Inline for the same reason as above.
inline double ReadByte(std::span<const std::uint8_t> bytes, int position)
{
    return FieldBytes<1>(bytes, position)[0];
}

inline double ReadInt16(std::span<const std::uint8_t> bytes, int position)
{
    const auto field = FieldBytes<2>(bytes, position);
    return AssembleLittleEndian(field.data(), 0, 1, false);
}

inline double ReadUInt16(std::span<const std::uint8_t> bytes, int position)
{
    const auto field = FieldBytes<2>(bytes, position);
    return AssembleLittleEndian(field.data(), 0, 1, true);
}

inline double ReadUInt32(std::span<const std::uint8_t> bytes, int position)
{
    const auto field = FieldBytes<4>(bytes, position);
    return AssembleLittleEndian(field.data(), 0, 3, true);
}

inline double ReadFloat32(std::span<const std::uint8_t> bytes, int position)
{
    const auto field = FieldBytes<4>(bytes, position);
    const std::uint32_t pattern = field[0] | (field[1] << 8) | (field[2] << 16) | (std::uint32_t{field[3]} << 24);
    return std::bit_cast<float>(pattern);
}

}  // namespace skarvel
