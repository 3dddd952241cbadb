#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

namespace skarvel {

// A command line split into words as a POSIX shell splits it, and nothing more: blanks part
// words; '...' keeps its text as it stands; "..." keeps it too, but for \" \\ \$ and \`; a
// backslash elsewhere keeps the next character. No expansion, no redirection, no variables.
// Nothing when a quote is left open or a backslash ends the line.
std::optional<QStringList> CommandWords(QStringView line);

}  // namespace skarvel
