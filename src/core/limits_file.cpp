/*
 * Turns a limits file's text into a LimitSet in two passes. The first pass reads line by line and
 * stores each key's value and line under the current section: the base or the named set per
 * channel, or a scratch section for other sets so that their mistakes still refuse the file. The
 * second pass lays each channel's set keys over its base keys, checks the order rules and fills a
 * ChannelLimits. The first mistake found ends parsing with a LimitsProblem naming its line.
 */
#include "core/limits_file.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace skarvel {

namespace {

// A key's position in Keys is its index in SectionKeys::values and in OrderRules.
struct LimitKey {
    QStringView name;
    std::optional<double> ChannelLimits::*limit;  // null for persistence
};
// Indices 0 to 3 run from red_low up to red_high and 4 is persistence; OrderRules depends on this
// order.
constexpr std::array<LimitKey, 5> Keys = {{{u"red_low", &ChannelLimits::redLow},
                                           {u"yellow_low", &ChannelLimits::yellowLow},
                                           {u"yellow_high", &ChannelLimits::yellowHigh},
                                           {u"red_high", &ChannelLimits::redHigh},
                                           {u"persistence", nullptr}}};

// What one section of the file gives a channel: the keys it names, at their lines.
struct SectionKeys {
    int line = 0;  // of the section's head
    // Keyed by index, so emplace detects a repeated key and the merge below replaces per key.
    std::map<size_t, std::pair<int, double>> values;  // key index: line and value
};

// Pairs that must stand in this order where both are given, with what it means when they do not.
struct OrderRule {
    size_t lower;
    size_t upper;
    const char* reason;
};
// Each rule requires values[lower] <= values[upper], so equal limits pass. Rule {0, 3} still
// compares red_low with red_high when neither yellow limit is given.
constexpr std::array<OrderRule, 4> OrderRules = {{{0, 1, "red must lie outside yellow"},
                                                  {2, 3, "red must lie outside yellow"},
                                                  {1, 2, "a low limit cannot be above a high one"},
                                                  {0, 3, "a low limit cannot be above a high one"}}};

// The first caption that matches, ignoring case, wins.
std::optional<int> ChannelNamed(QStringView caption)
{
    for (const Channel& channel : ChannelCatalogue()) {
        if (channel.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return channel.index;
    }
    return std::nullopt;
}

// A comment runs from ";" or "#" to the line's end.
QStringView WithoutComment(QStringView line)
{
    // Nothing is quoted, so a ";" or "#" anywhere ends the line's content.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u';' || line[i] == u'#')
            return line.left(i);
    }
    return line;
}

// 17 significant digits, so the message shows the value as it was read.
QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

}  // namespace

std::variant<LimitSet, LimitsProblem> ParseLimits(QStringView text, QStringView setName)
{
    // Per channel: the base section's keys and the named set's.
    std::array<std::optional<SectionKeys>, ChannelCount> base;
    std::array<std::optional<SectionKeys>, ChannelCount> named;
    // An empty setName seeks no named set, so there is nothing to find.
    bool setFound = setName.isEmpty();
    // Reset at each header of another set, so a repeated key is judged per section.
    SectionKeys otherSet;
    SectionKeys* section = nullptr;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNumber;
        line = WithoutComment(line);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return LimitsProblem{lineNumber, QStringLiteral("a section's name ends with \"]\"")};
            // "[ tvac : MCU Voltage ]" gives set "tvac" and name "MCU Voltage".
            QStringView name = line.mid(1, line.size() - 2).trimmed();
            QStringView set;
            if (const qsizetype colon = name.indexOf(u':'); colon >= 0) {
                set = name.left(colon).trimmed();
                name = name.mid(colon + 1).trimmed();
            }
            const std::optional<int> channel = ChannelNamed(name);
            if (!channel)
                return LimitsProblem{lineNumber, QStringLiteral("no channel is named \"%1\"").arg(name)};
            section = nullptr;
            if (set.isEmpty() || set.compare(setName, Qt::CaseInsensitive) == 0) {
                auto& keys = (set.isEmpty() ? base : named)[static_cast<size_t>(*channel)];
                // A second header for the same channel and set continues the first one's keys and
                // keeps its line, so a key given once under each is refused as given twice.
                if (!keys)
                    keys = SectionKeys{lineNumber, {}};
                section = &*keys;
                // Only a matching named section marks the set as found.
                setFound = setFound || !set.isEmpty();
            }
            // A section of another set is read for its mistakes, not kept.
            if (!section) {
                otherSet = SectionKeys{lineNumber, {}};
                section = &otherSet;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return LimitsProblem{lineNumber, QStringLiteral("a line holds \"key = value\" or a [section]")};
        if (!section)
            return LimitsProblem{lineNumber, QStringLiteral("a key stands before the first [section]")};
        const QStringView key = line.left(equals).trimmed();
        const QStringView valueText = line.mid(equals + 1).trimmed();
        size_t k = 0;
        while (k < Keys.size() && Keys[k].name.compare(key, Qt::CaseInsensitive) != 0)
            ++k;
        if (k == Keys.size())
            return LimitsProblem{lineNumber, QStringLiteral("no key is named \"%1\"; the keys are red_low, yellow_low, "
                                                            "yellow_high, red_high and persistence")
                                                 .arg(key)};
        bool number = false;
        const double value = valueText.toDouble(&number);
        if (!number || !std::isfinite(value))
            return LimitsProblem{lineNumber, QStringLiteral("%1 = %2 is no number").arg(key, valueText)};
        // Persistence 0 or 2.5 is refused; 3 is accepted.
        if (!Keys[k].limit && (value < 1 || value != std::floor(value)))
            return LimitsProblem{lineNumber, QStringLiteral("persistence is a whole number of records, 1 or more")};
        if (!section->values.emplace(k, std::pair{lineNumber, value}).second)
            return LimitsProblem{lineNumber, QStringLiteral("%1 is given twice in this section").arg(key)};
    }
    if (!setFound)
        return LimitsProblem{0, QStringLiteral("no limits set is named \"%1\"").arg(setName)};

    LimitSet limits;
    for (size_t c = 0; c < ChannelCount; ++c) {
        if (!base[c] && !named[c])
            continue;
        // The set's keys over the base's, each with the line it came from.
        std::map<size_t, std::pair<int, double>> values = base[c] ? base[c]->values : decltype(values){};
        if (named[c]) {
            for (const auto& [k, given] : named[c]->values)
                values[k] = given;
        }
        for (const OrderRule& rule : OrderRules) {
            const auto lower = values.find(rule.lower);
            const auto upper = values.find(rule.upper);
            if (lower != values.end() && upper != values.end() && lower->second.second > upper->second.second)
                return LimitsProblem{std::max(lower->second.first, upper->second.first),
                                     QStringLiteral("%1 %2 is above %3 %4: %5")
                                         .arg(Keys[rule.lower].name, Number(lower->second.second),
                                              Keys[rule.upper].name, Number(upper->second.second),
                                              QString::fromLatin1(rule.reason))};
        }
        ChannelLimits channel;
        for (const auto& [k, given] : values) {
            if (Keys[k].limit)
                channel.*(Keys[k].limit) = given.second;
            else
                channel.persistence = static_cast<int>(given.second);
        }
        // A section without keys still gives its channel limits, all left out, with persistence 1.
        limits[c] = channel;
    }
    return limits;
}

}  // namespace skarvel
