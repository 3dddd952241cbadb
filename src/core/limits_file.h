#pragma once

#include "core/limits.h"

#include <QString>
#include <QStringView>

#include <variant>

namespace skarvel {

// Why a limits file is refused: its line (from 1; 0 for the file as a whole) and the reason.
struct LimitsProblem {
    int line = 0;
    QString reason;
};

// The limits of a limits file's text: a section per channel named by its caption ("[MCU
// Voltage]") with red_low, yellow_low, yellow_high, red_high and persistence, any of them left
// out; a section of a named set ("[tvac: MCU Voltage]") overrides only the keys it gives, where
// setName names that set (empty: the base sections alone). Comments begin with ";" or "#". An
// unknown channel, key or set, a value that is no number, a key given twice, and limits in the
// wrong order (red inside yellow, a low above a high) refuse the whole file.
std::variant<LimitSet, LimitsProblem> ParseLimits(QStringView text, QStringView setName);

}  // namespace skarvel
