/*
 * Derives archive column names from channel captions, and lists a table's channels as columns for
 * SQL statements.
 */
#include "archive/archive_columns.h"

#include "core/record_tables.h"

#include <QChar>

namespace skarvel {

std::string ChannelColumn(int channel)
{
    std::string column;
    // Adds a separator only when the column has text and does not already end in one, so a run of
    // spaces or symbols gives a single underscore.
    const auto startWord = [&] {
        if (!column.empty() && column.back() != '_')
            column += '_';
    };
    for (const QChar c : ChannelCatalogue()[static_cast<size_t>(channel)].caption) {
        const char16_t code = c.unicode();
        // Only ASCII letters and digits are kept; other letters and symbols become word breaks.
        if (code < 128 && c.isLetterOrNumber()) {
            column += static_cast<char>(c.toLower().unicode());
        } else if (code == u'+' || code == u'-') {
            startWord();
            column += code == u'+' ? "plus" : "minus";
        } else {
            startWord();
        }
    }
    // Separators left by trailing symbols are dropped: "Voltage (V)" builds voltage_v_ and ends as
    // voltage_v.
    while (!column.empty() && column.back() == '_')
        column.pop_back();
    return column;
}

std::string ChannelColumnList(TableKind table, std::string_view after, std::string_view before)
{
    std::string list;
    const TableChannels channels = ChannelsOf(table);
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k)
        list += ", " + std::string(before) + ChannelColumn(k) + std::string(after);
    return list;
}

QString ChannelOutsideTable(TableKind table, int channel)
{
    const TableChannels channels = ChannelsOf(table);
    if (channel >= channels.firstChannel && channel < channels.firstChannel + channels.count)
        return {};
    return QStringLiteral("channel %1 is not one of the %2 table's").arg(channel).arg(ArchiveTableName(table));
}

const char* ArchiveTableName(TableKind table)
{
    return table == TableKind::Beacon ? "beacon" : "obc";
}

}  // namespace skarvel
