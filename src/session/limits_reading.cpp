/*
 * Opens, reads and parses a limits file for one named set; every failure, whether opening, size or
 * a parse mistake, gives nothing and a message that starts with the path.
 */
#include "session/limits_reading.h"

#include "core/limits_file.h"

#include <QFile>

namespace skarvel {

namespace {

// A limits file is a few pages of text; anything larger is no limits file.
constexpr qint64 LargestLimitsFile = 1 << 20;

}  // namespace

std::optional<LimitSet> ReadLimitsFile(const QString& path, const QString& set, QString& problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    // One byte past the limit is read, so a file of exactly 1 MiB passes and a larger one is
    // refused without being read whole.
    const QByteArray bytes = file.read(LargestLimitsFile + 1);
    if (bytes.size() > LargestLimitsFile) {
        problem = path + QStringLiteral(": larger than a limits file can be (1 MiB)");
        return std::nullopt;
    }
    const auto parsed = ParseLimits(QString::fromUtf8(bytes), set);
    if (const auto* mistake = std::get_if<LimitsProblem>(&parsed)) {
        problem = mistake->line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(mistake->line).arg(mistake->reason)
                                    : QStringLiteral("%1: %2").arg(path, mistake->reason);
        return std::nullopt;
    }
    return std::get<LimitSet>(parsed);
}

}  // namespace skarvel
