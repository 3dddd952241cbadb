#pragma once

#include "core/product.h"

#include <QString>
#include <QStringView>

namespace skarvel {

// What --version prints: "skarvel-cli (Skarvel Telemetry Decoder) 1.2.1" and a line end.
inline QString VersionText(QStringView program)
{
    return QStringLiteral("%1 (%2) %3\n").arg(program, ProductTitle, QStringLiteral(PROJECT_VERSION));
}

}  // namespace skarvel
