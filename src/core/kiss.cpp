/*
 * Undoes KISS escaping. Text without FESC is copied as it is; otherwise ReplacePairs rewrites each
 * FESC followed by a given byte, once for TFEND and then once for TFESC.
 */
#include "core/kiss.h"

#include <algorithm>
#include <cstring>

namespace skarvel {

namespace {

QByteArray ReplacePairs(QByteArrayView text, char second, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A FESC at the end, or before any other byte, is kept as it is.
        if (text[i] == Fesc && i + 1 < text.size() && text[i + 1] == second) {
            out.append(replacement);
            ++i;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

// memchr directly: this runs for every piece of a capture.
bool HasEscape(QByteArrayView text)
{
    // Empty views are ruled out before memchr, whose pointer must not be null.
    return !text.isEmpty() && std::memchr(text.data(), Fesc, static_cast<size_t>(text.size())) != nullptr;
}

}  // namespace

QByteArray UnescapeKiss(QByteArrayView escaped)
{
    if (!HasEscape(escaped))
        return escaped.toByteArray();
    return ReplacePairs(ReplacePairs(escaped, Tfend, Fend), Tfesc, Fesc);
}

void UnescapeKissInto(QByteArrayView escaped, QByteArray& out)
{
    if (HasEscape(escaped)) {
        out = UnescapeKiss(escaped);
        return;
    }
    out.resize(escaped.size());
    std::copy_n(escaped.data(), escaped.size(), out.data());
}

}  // namespace skarvel
