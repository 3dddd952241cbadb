#pragma once

#include "core/channel_catalogue.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace skarvel {

class RecordTables;

// The text a value box shows for a channel's value: the general number text, format
// "0.##", or the GPS fix-quality word. Empty when the box would keep its earlier text
// (a fix-quality value outside the word table).
QString RecordValueText(int channel, double value, const QLocale& locale);

// The same, with "leave the box as it was" told apart from an empty text.
std::optional<QString> RecordValueUpdate(int channel, double value, const QLocale& locale);

// The 68 value boxes' updates for record number n, as the record view makes them: channels
// 0..28 from the beacon table, 29..67 from the OBC table, each at position n.
std::array<std::optional<QString>, ChannelCount> RecordValueUpdates(const RecordTables& tables, int n,
                                                                    const QLocale& locale);

// The same as texts, a box that would keep its earlier text empty: record n shown in a window
// fresh from start-up.
std::array<QString, ChannelCount> RecordValueTexts(const RecordTables& tables, int n, const QLocale& locale);

// "Timestamp Loc.: <date> (<shown>)" for the on-board time as its value box shows it; a text
// that is no number, or a count out of range, gets no date.
QString OnboardTimeLine(const QString& shown, const QLocale& locale);

}  // namespace skarvel
