/*
 * Encodes and decodes spool records: a kind byte, a 4-byte little-endian payload length, the
 * payload, and a CRC-32 over everything before it. A reader first learns a record's full length
 * from its first five bytes with SpoolRecordSize, then hands exactly that many bytes to
 * DecodeSpoolRecord, which checks the length, the CRC and the payload layout. The payload starts
 * with the 8-byte sequence; a frame adds an 8-byte time and its AX.25 bytes.
 */
#include "core/spool_record.h"

#include <array>

namespace skarvel {

namespace {

// Sequence number, and for a frame its time, in front of its bytes.
constexpr qsizetype DonePayload = 8;
constexpr qsizetype FrameFixedPayload = 16;

// Built at compile time so that Crc32 handles one byte per table lookup instead of eight shift
// steps.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void AppendLittleEndian(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t ReadLittleEndian(QByteArrayView bytes, qsizetype at, int count)
{
    std::uint64_t value = 0;
    // Works from the highest byte down so the byte at "at" ends up least significant: bytes 01 02
    // give 0x0201.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

bool IsKind(char c)
{
    return c == static_cast<char>(SpoolRecordKind::Frame) || c == static_cast<char>(SpoolRecordKind::Done);
}

}  // namespace

std::uint32_t Crc32(QByteArrayView bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = CrcTable[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray EncodeSpoolRecord(const SpoolRecord& record)
{
    QByteArray payload;
    AppendLittleEndian(payload, record.sequence, 8);
    if (record.kind == SpoolRecordKind::Frame) {
        AppendLittleEndian(payload, static_cast<std::uint64_t>(record.time), 8);
        payload.append(record.ax25);
    }
    QByteArray out;
    out.reserve(SpoolRecordPrefix + payload.size() + SpoolRecordCheck);
    out.append(static_cast<char>(record.kind));
    // The length counts only the payload: a Done record's is 8, so its whole record is 5 + 8 + 4 =
    // 17 bytes.
    AppendLittleEndian(out, static_cast<std::uint64_t>(payload.size()), 4);
    out.append(payload);
    AppendLittleEndian(out, Crc32(out), 4);
    return out;
}

std::optional<qsizetype> SpoolRecordSize(QByteArrayView prefix)
{
    if (prefix.size() < SpoolRecordPrefix || !IsKind(prefix[0]))
        return std::nullopt;
    // A length above LongestSpoolPayload is refused before a reader tries to gather that many
    // bytes.
    const auto length = static_cast<qsizetype>(ReadLittleEndian(prefix, 1, 4));
    if (length > LongestSpoolPayload)
        return std::nullopt;
    return SpoolRecordPrefix + length + SpoolRecordCheck;
}

std::optional<SpoolRecord> DecodeSpoolRecord(QByteArrayView bytes)
{
    const std::optional<qsizetype> size = SpoolRecordSize(bytes);
    if (!size || *size != bytes.size())
        return std::nullopt;
    const qsizetype checked = bytes.size() - SpoolRecordCheck;
    if (Crc32(bytes.first(checked)) != ReadLittleEndian(bytes, checked, 4))
        return std::nullopt;

    SpoolRecord record;
    record.kind = static_cast<SpoolRecordKind>(bytes[0]);
    const QByteArrayView payload = bytes.sliced(SpoolRecordPrefix, checked - SpoolRecordPrefix);
    const qsizetype fixed = record.kind == SpoolRecordKind::Frame ? FrameFixedPayload : DonePayload;
    // A Done payload must be exactly 8 bytes. A frame's must be at least 16, and whatever follows
    // is its AX.25 bytes, which may be empty.
    if (payload.size() < fixed || (record.kind == SpoolRecordKind::Done && payload.size() != fixed))
        return std::nullopt;
    record.sequence = ReadLittleEndian(payload, 0, 8);
    if (record.kind == SpoolRecordKind::Frame) {
        record.time = static_cast<UtcMilliseconds>(ReadLittleEndian(payload, 8, 8));
        record.ax25 = payload.sliced(fixed).toByteArray();
    }
    return record;
}

}  // namespace skarvel
