#pragma once

#include "core/channel_catalogue.h"
#include "core/record_tables.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace skarvel {

// One frame given as text and decoded on its own, away from the record tables.
struct OneFrame {
    std::optional<TableKind> table;             // the table of its record; none when the text was refused
    QString message;                            // why the text is no frame of the satellite
    std::array<double, ChannelCount> values{};  // of every channel, the other table's as 0
};

// The text, blanks around it left out, is the hex of an AX.25 frame as a SatNOGS export holds it
// (in either case, blanks between the digits allowed), or the base64 text of one OBC record as the
// single-string window takes it. A text of hex digits but for a few characters is refused as hex
// with a wrong digit, naming the first and where it stands.
// A beacon or OBC frame becomes its record, as the readers decode it; an OBC frame's base64 and a
// base64 text are refused with the single-string window's messages.
OneFrame DecodeOneFrame(QStringView text);

}  // namespace skarvel
