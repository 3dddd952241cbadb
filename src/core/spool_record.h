#pragma once

#include "core/reception_time.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace skarvel {

// A spool's file: its kind's header line, then records that are only ever appended. Each record
// is its kind, its payload's length (4 bytes, least significant first), the payload and a
// CRC-32 of all that, so a record that a crash or power cut left unfinished is told from a
// whole one.
struct SpoolKind {
    QByteArrayView header;  // "SKARVEL FORWARD SPOOL 1\n"
    QStringView name;       // "forwarding spool", as a refused file is told
};

// Bytes in front of a record's payload, and behind it.
inline constexpr qsizetype SpoolRecordPrefix = 5;
inline constexpr qsizetype SpoolRecordCheck = 4;
// No frame comes near this; a longer length is damage.
inline constexpr qsizetype LongestSpoolPayload = 64 * 1024;

enum class SpoolRecordKind : char {
    Frame = 'F',  // a frame that waits: its number, reception time and AX.25 bytes
    Done = 'D',   // every frame up to this number is sent or given up
};

struct SpoolRecord {
    SpoolRecordKind kind = SpoolRecordKind::Frame;
    std::uint64_t sequence = 0;
    UtcMilliseconds time = UnknownTime;  // frames only
    QByteArray ax25;                     // frames only
};

QByteArray EncodeSpoolRecord(const SpoolRecord& record);

// The whole size of the record that begins with these SpoolRecordPrefix bytes; nullopt when
// they cannot begin one.
std::optional<qsizetype> SpoolRecordSize(QByteArrayView prefix);

// The record of exactly these bytes; nullopt when its check or its layout is wrong.
std::optional<SpoolRecord> DecodeSpoolRecord(QByteArrayView bytes);

std::uint32_t Crc32(QByteArrayView bytes);

}  // namespace skarvel
