#include "core/kiss.h"

namespace skarvel {

namespace {

QByteArray ReplacePairs(QByteArrayView text, char second, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == Fesc && i + 1 < text.size() && text[i + 1] == second) {
            out.append(replacement);
            ++i;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

}  // namespace

QByteArray UnescapeKiss(QByteArrayView escaped)
{
    if (!escaped.contains(Fesc))
        return escaped.toByteArray();
    return ReplacePairs(ReplacePairs(escaped, Tfend, Fend), Tfesc, Fesc);
}

}  // namespace skarvel
