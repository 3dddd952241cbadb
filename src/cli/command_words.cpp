/*
 * Splits a line into words one character at a time, building the current word and marking it begun
 * once any character, a quote included, is met, so '' yields an empty word. Returns nothing when a
 * quote is left open or a backslash ends the line.
 */
#include "cli/command_words.h"

namespace skarvel {

std::optional<QStringList> CommandWords(QStringView line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            // Single-quoted text is copied unchanged up to the next quote, and i jumps to that
            // closing quote.
            const qsizetype end = line.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            word += line.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            for (++i; i < line.size() && line[i] != u'"'; ++i) {
                // Inside double quotes a backslash is dropped only before ", \, $ or `; before n
                // it stays, so "a\nb" keeps both characters.
                if (line[i] == u'\\' && i + 1 < line.size() && QStringView(u"\"\\$`").contains(line[i + 1]))
                    ++i;
                word += line[i];
            }
            // The loop ran off the end without meeting the closing quote.
            if (i >= line.size())
                return std::nullopt;
        } else if (c == u'\\') {
            if (++i >= line.size())
                return std::nullopt;
            word += line[i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

}  // namespace skarvel
