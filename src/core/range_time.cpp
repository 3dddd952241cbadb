#include "core/range_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace skarvel {

std::optional<UtcMilliseconds> ParseRangeTime(QStringView text)
{
    if (text.endsWith(u'Z'))
        text.chop(1);
    static constexpr std::array<QStringView, 4> Formats = {u"yyyy-MM-dd", u"yyyy-MM-ddTHH:mm", u"yyyy-MM-ddTHH:mm:ss",
                                                           u"yyyy-MM-ddTHH:mm:ss.zzz"};
    for (const QStringView format : Formats) {
        // The format's own length: "yyyy" is four digits and "zzz" three, so nothing shorter passes.
        if (text.size() != format.size())
            continue;
        QDateTime time = QDateTime::fromString(text.toString(), format.toString());
        if (!time.isValid())
            continue;
        time.setTimeZone(QTimeZone::utc());
        return time.toMSecsSinceEpoch();
    }
    return std::nullopt;
}

}  // namespace skarvel
