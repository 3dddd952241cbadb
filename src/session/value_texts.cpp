/*
 * Gives the value-box texts by passing each call on unchanged to the record-text functions of the
 * export code, so that the window and the command line print identical texts.
 */
#include "session/value_texts.h"

#include "export/record_texts.h"

namespace skarvel {

QString ValueBoxText(int channel, double value, const QLocale& locale)
{
    return RecordValueText(channel, value, locale);
}

std::array<std::optional<QString>, ChannelCount> RecordBoxTexts(const RecordTables& tables, int n,
                                                                const QLocale& locale)
{
    return RecordValueUpdates(tables, n, locale);
}

QString OnboardTimeText(const QString& shown, const QLocale& locale)
{
    return OnboardTimeLine(shown, locale);
}

}  // namespace skarvel
