#pragma once

#include "core/channel_catalogue.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <span>

namespace skarvel {

inline constexpr int ObcPayloadSize = 92;
using ObcPayload = std::span<const std::uint8_t, ObcPayloadSize>;

// Channels 29..67 of an OBC telemetry frame (its AX.25 bytes), into values: all of them when the
// base64 text of the frame decodes to a whole payload, else none. How many were filled.
int FillObcChannels(QByteArrayView ax25, ChannelValues& values);

// The base64 text of the payload in an OBC frame: the information field from its second byte to
// the byte before the frame's last.
QByteArrayView ObcBase64Text(QByteArrayView ax25);

// Channels 29..67 from a payload.
void FillObcPayloadChannels(ObcPayload payload, ChannelValues& values);

// The OBC frame that carries a payload, laid out as the satellite sends it.
QByteArray ObcFrameOfPayload(ObcPayload payload);

}  // namespace skarvel
