#pragma once

#include "core/channel_catalogue.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace skarvel {

class RecordTables;

// The texts of the value boxes, for both front ends: the window fills its boxes from them,
// and skarvel-cli's report and --frame print the same texts.

// The text a value box shows for a channel's value: the general number text, format "0.##",
// or the GPS fix-quality word; empty where the box would keep its earlier text.
QString ValueBoxText(int channel, double value, const QLocale& locale);

// The 68 boxes' texts for record number n, the beacon channels from the beacon table and the
// OBC channels from the OBC table; none for a box that keeps its earlier text (a fix-quality
// value outside the word table).
std::array<std::optional<QString>, ChannelCount> RecordBoxTexts(const RecordTables& tables, int n,
                                                                const QLocale& locale);

// "Timestamp Loc.: <date> (<shown>)": the report's line of the on-board time as its box shows it.
QString OnboardTimeText(const QString& shown, const QLocale& locale);

}  // namespace skarvel
