/*
 * Builds raw test frames: beacon frames from comma-joined fields padded with blanks to 200 bytes,
 * and OBC frames from a base64 payload ended by a carriage return. LoadedFrame fills a FrameBuffer
 * with a frame's text, bytes, hex and timestamp. Headers are given as hex text and turned into
 * bytes first.
 */
#include "test_frames.h"

#include <algorithm>

namespace skarvel::testing {

namespace {

QByteArray HeaderBytes(std::string_view header)
{
    return QByteArray::fromHex(QByteArray(header.data(), static_cast<qsizetype>(header.size())));
}

}  // namespace

FrameBuffer LoadedFrame(const QByteArray& frame, const QString& timestamp)
{
    FrameBuffer buffer;
    buffer.FrameText = QByteArray(1, '\0') + frame;
    // At most 255 frame bytes are copied into FrameBytes, starting at offset 1, so a longer frame
    // is cut there.
    const auto stored = std::min<qsizetype>(frame.size(), 255);
    std::copy_n(frame.constData(), stored, reinterpret_cast<char*>(buffer.FrameBytes.data()) + 1);
    buffer.FrameHex = frame.toHex().toUpper();
    buffer.FrameTimestamp = timestamp;
    return buffer;
}

QByteArray BeaconFrame(const QByteArrayList& fields)
{
    QByteArray frame = HeaderBytes(BeaconHeader) + '>' + fields.join(',');
    if (frame.size() < 200)
        frame.append(200 - frame.size(), ' ');
    return frame;
}

QByteArrayList NumberedFields(int count)
{
    QByteArrayList fields;
    for (int i = 0; i < count; ++i)
        fields << QByteArray::number(1000 + i);
    return fields;
}

QByteArray ObcFrame(const QByteArray& payload)
{
    return HeaderBytes(ObcHeader) + payload.toBase64() + '\r';
}

QByteArray ObcPayload(int position, const QByteArray& bytes)
{
    QByteArray payload(92, '\0');
    // The position is 1-based, hence position - 1; bytes that fit replace zeros in place, keeping
    // the payload 92 bytes long.
    payload.replace(position - 1, bytes.size(), bytes);
    return payload;
}

}  // namespace skarvel::testing
