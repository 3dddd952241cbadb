#pragma once

#include "core/clock.h"
#include "core/frame_buffer.h"
#include "core/kiss.h"
#include "core/telemetry_sink.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <QTimeZone>

#include <cstring>
#include <functional>
#include <ostream>

// Failure messages show texts, not their UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace skarvel::test {

// Stands still at a chosen instant, two hours east of UTC like a German summer.
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& utc) : utc_(utc) {}
    void Set(const QDateTime& utc) { utc_ = utc; }
    QDateTime LocalNow() const override { return utc_.toOffsetFromUtc(2 * 3600); }

private:
    QDateTime utc_;
};

inline QDateTime Utc(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

class RecordingSink : public TelemetrySink {
public:
    void LogLine(const QString& line) override { log << line; }
    void SetStatus(const QString& text) override { status = text; }
    void SelectChannelAndShow(int channel) override
    {
        ++refreshes;
        shownChannel = channel;
    }
    void ProcessEvents() override
    {
        if (onProcessEvents)
            onProcessEvents();
    }

    QStringList log;
    QString status;
    int refreshes = 0;
    int shownChannel = -1;
    std::function<void()> onProcessEvents;
};

// AX.25 header of a frame kind, from its hex signature.
inline QByteArray Header(std::string_view signature)
{
    return QByteArray::fromHex(QByteArray(signature.data(), static_cast<qsizetype>(signature.size())));
}

// A 141-byte OBC telemetry frame: header, 124 base64 characters of a 92-byte record, and one
// trailing byte that the decoder ignores (by default 0xC0, so it travels escaped).
inline QByteArray ObcFrame(int seed, char trailing = '\xC0')
{
    QByteArray payload(92, '\0');
    for (int k = 0; k < 92; ++k)
        payload[k] = static_cast<char>((k * 13 + seed * 7) & 0x7F);
    const float temperature = 21.5f;  // keeps the float channel a plain number
    std::memcpy(payload.data() + 28, &temperature, sizeof temperature);
    return Header(ObcHeader) + payload.toBase64() + QByteArray(1, trailing);
}

// A beacon frame of 236 bytes with 44 comma fields.
inline QByteArray BeaconFrame(int seed)
{
    QStringList fields;
    for (int i = 0; i < 44; ++i)
        fields << QString::number(1000 + i + seed);
    return Header(BeaconHeader) + QByteArray(1, '>') + fields.join(',').toLatin1();
}

inline QByteArray Escape(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        if (c == Fend)
            out.append(Fesc).append(Tfend);
        else if (c == Fesc)
            out.append(Fesc).append(Tfesc);
        else
            out.append(c);
    }
    return out;
}

// A KISS frame as a server sends it.
inline QByteArray Kiss(const QByteArray& ax25, char command = '\0')
{
    return QByteArray(1, Fend) + Escape(QByteArray(1, command) + ax25) + QByteArray(1, Fend);
}

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace skarvel::test
