#include "archive/archive_columns.h"

#include <QChar>

namespace skarvel {

std::string ChannelColumn(int channel)
{
    std::string column;
    const auto startWord = [&] {
        if (!column.empty() && column.back() != '_')
            column += '_';
    };
    for (const QChar c : ChannelCatalogue()[static_cast<size_t>(channel)].caption) {
        const char16_t code = c.unicode();
        if (code < 128 && c.isLetterOrNumber()) {
            column += static_cast<char>(c.toLower().unicode());
        } else if (code == u'+' || code == u'-') {
            startWord();
            column += code == u'+' ? "plus" : "minus";
        } else {
            startWord();
        }
    }
    while (!column.empty() && column.back() == '_')
        column.pop_back();
    return column;
}

const char* ArchiveTableName(TableKind table)
{
    return table == TableKind::Beacon ? "beacon" : "obc";
}

}  // namespace skarvel
