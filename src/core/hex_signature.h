#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string_view>

namespace skarvel {

// Whether the upper-case hex text of bytes holds signature (32 hex digits) anywhere, without
// making that text. A signature that starts at an odd digit of the text needs the byte before
// and the byte after the fifteen it covers whole, so one that reaches past either end of bytes is
// not found: a reader that searches a frame in pieces searches the seams of its pieces too.
bool BytesHexHolds(const std::uint8_t* bytes, qsizetype count, std::string_view signature);

}  // namespace skarvel
