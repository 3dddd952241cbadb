#pragma once

#include "core/limits.h"

#include <QString>

#include <optional>

namespace skarvel {

// The limits of a file with its named set over the base (empty: the base alone); nothing, with
// the problem, when the file cannot be read or has a mistake: "FILE:LINE: reason", or
// "FILE: reason" for the file as a whole.
std::optional<LimitSet> ReadLimitsFile(const QString& path, const QString& set, QString& problem);

}  // namespace skarvel
