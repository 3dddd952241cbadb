/*
 * Builds the texts that value boxes show for a channel's value. The channel's catalogue format
 * picks the text: a general number, a number with two decimals, or a GPS fix-quality word. An
 * empty optional means the box keeps its earlier text. The array forms fetch each channel from its
 * own table at the same record index, and OnboardTimeLine adds a date line for the on-board time.
 */
#include "export/record_texts.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "core/record_tables.h"

#include <QStringView>

#include <cmath>

namespace skarvel {

namespace {

// clang-format off
constexpr std::array<QStringView, 9> FixQualityWords = {
    u"Invalid", u"GPS fix", u"DGPS fix", u"PPS fix", u"Real Time Kinematic",
    u"Float RTK", u"estimated", u"Manual Input Mode", u"Simulation Mode",
};
// clang-format on

std::optional<QString> FixQualityText(double value)
{
    // Only whole numbers 0 to 8 are accepted: 3 gives "PPS fix", while 2.5, 9, negatives and NaN
    // give nothing (NaN fails every comparison).
    if (!(value >= 0 && value < static_cast<double>(FixQualityWords.size())) || value != std::floor(value))
        return std::nullopt;
    return FixQualityWords[static_cast<size_t>(value)].toString();
}

}  // namespace

std::optional<QString> RecordValueUpdate(int channel, double value, const QLocale& locale)
{
    switch (ChannelCatalogue()[static_cast<size_t>(channel)].format) {
    case ValueFormat::General:
        return GeneralNumberText(value, DecimalSeparator(locale));
    case ValueFormat::TwoDecimals:
        return TwoDecimalsText(value, DecimalSeparator(locale));
    case ValueFormat::FixQuality:
        return FixQualityText(value);
    }
    // Reached only when the format matches none of the cases, which leaves the box unchanged.
    return std::nullopt;
}

QString RecordValueText(int channel, double value, const QLocale& locale)
{
    return RecordValueUpdate(channel, value, locale).value_or(QString());
}

std::array<std::optional<QString>, ChannelCount> RecordValueUpdates(const RecordTables& tables, int n,
                                                                    const QLocale& locale)
{
    std::array<std::optional<QString>, ChannelCount> texts;
    for (int k = 0; k < ChannelCount; ++k)
        texts[static_cast<size_t>(k)] =
            RecordValueUpdate(k, tables.Record(ChannelTable(k), n).Values[static_cast<size_t>(k)], locale);
    return texts;
}

std::array<QString, ChannelCount> RecordValueTexts(const RecordTables& tables, int n, const QLocale& locale)
{
    std::array<QString, ChannelCount> texts;
    const std::array<std::optional<QString>, ChannelCount> updates = RecordValueUpdates(tables, n, locale);
    for (size_t k = 0; k < texts.size(); ++k)
        texts[k] = updates[k].value_or(QString());
    return texts;
}

QString OnboardTimeLine(const QString& shown, const QLocale& locale)
{
    bool isNumber = false;
    const double seconds = locale.toDouble(shown, &isNumber);
    // Text that does not parse under the locale leaves the date empty: "abc" gives "Timestamp
    // Loc.:  (abc)", with two spaces.
    const QString date = isNumber ? GeneralDateText(DateFromUnixSeconds(seconds), locale) : QString();
    return QStringLiteral("Timestamp Loc.: ") + date + QStringLiteral(" (") + shown + u')';
}

}  // namespace skarvel
