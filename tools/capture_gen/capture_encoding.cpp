/*
 * Builds the bytes of generated captures: KISS frames with FEND and FESC escaping, and SatNOGS
 * export lines. KissFrame puts the command byte in front of the payload, escapes both together and
 * wraps the result in FEND bytes. The data frame and the two time-stamp frames are KissFrame
 * called with port 0 or command 0x09.
 */
#include "capture_encoding.h"

namespace skarvel::capturegen {

namespace {

constexpr char Fend = '\xC0';
constexpr char Fesc = '\xDB';
constexpr std::uint8_t StampCommand = 0x09;
constexpr std::uint8_t DataPort0 = 0x00;

}  // namespace

QByteArray KissEscape(QByteArrayView bytes)
{
    QByteArray out;
    // Room is reserved for a few escapes; any more just make the array grow.
    out.reserve(bytes.size() + 8);
    for (char b : bytes) {
        if (b == Fend)
            out.append(Fesc).append('\xDC');
        else if (b == Fesc)
            out.append(Fesc).append('\xDD');
        else
            out.append(b);
    }
    return out;
}

QByteArray KissFrame(std::uint8_t command, QByteArrayView frame)
{
    QByteArray unescaped;
    unescaped.reserve(frame.size() + 1);
    // The command byte is escaped along with the frame, so a command equal to FEND or FESC is
    // escaped as well.
    unescaped.append(static_cast<char>(command)).append(frame);
    return Fend + KissEscape(unescaped) + Fend;
}

QByteArray KissDataFrame(QByteArrayView frame)
{
    return KissFrame(DataPort0, frame);
}

QByteArray KissTextStampFrame(const QDateTime& utc)
{
    return KissFrame(StampCommand, utc.toString(u"yyyy-MM-dd HH:mm:ss.zzz").toLatin1() + " UTC");
}

QByteArray KissBinaryStampFrame(std::uint64_t millisecondsSince1970)
{
    QByteArray count(8, '\0');
    for (int i = 0; i < 8; ++i)
        count[7 - i] = static_cast<char>(millisecondsSince1970 >> (8 * i));
    return KissFrame(StampCommand, count);
}

QByteArray SatnogsLine(const QDateTime& utc, QByteArrayView frame)
{
    // Only whole seconds are written; the milliseconds of utc are dropped.
    return utc.toString(u"yyyy-MM-dd HH:mm:ss").toLatin1() + '|' + frame.toByteArray().toHex().toUpper() + "\r\n";
}

}  // namespace skarvel::capturegen
