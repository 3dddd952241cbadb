#pragma once

#include "core/reception_time.h"

#include <QStringView>

#include <optional>

namespace skarvel {

// A bound of a time range as a user writes it, in UTC: "YYYY-MM-DD" (that day's 00:00) or
// "YYYY-MM-DDTHH:MM", with ":SS" and ".mmm" where wanted, a trailing "Z" allowed. Nothing for
// any other text or a date that does not exist.
std::optional<UtcMilliseconds> ParseRangeTime(QStringView text);

}  // namespace skarvel
