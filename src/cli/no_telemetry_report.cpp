#include "cli/no_telemetry_report.h"

#include "core/feedback.h"
#include "core/frame.h"

namespace skarvel {

namespace {

// An AX.25 header: two addresses of seven bytes, control and protocol byte.
constexpr qsizetype HeaderBytes = 16;

QString HeaderText(std::string_view header)
{
    return QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size()));
}

// The addresses, length and header of a frame, beside the headers of the satellite's telemetry.
QString Description(QByteArrayView ax25)
{
    QString text = QStringLiteral("%1 bytes").arg(ax25.size());
    if (ax25.size() >= HeaderBytes) {
        text = AddressLine(ax25) + QStringLiteral(", ") + text + QStringLiteral(", header ")
            + QString::fromLatin1(ax25.first(HeaderBytes).toByteArray().toHex().toUpper());
    }
    return text
        + QStringLiteral(" (the satellite's beacon has header %1, its OBC telemetry %2)")
              .arg(HeaderText(BeaconHeader), HeaderText(ObcHeader));
}

}  // namespace

NoTelemetryReport::NoTelemetryReport(Feedback& log, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), log_(log)
{
    timer_.setSingleShot(true);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &NoTelemetryReport::TellCount);
}

void NoTelemetryReport::Frame(QByteArrayView ax25)
{
    if (++count_ == 1) {
        log_.LogLine(QStringLiteral("a frame that is no telemetry of the satellite: ") + Description(ax25)
                     + QStringLiteral("; frames like it make no record, and the ones after it are counted"));
        told_ = 1;
        timer_.start();
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

void NoTelemetryReport::TellCount()
{
    if (count_ == told_)
        return;
    log_.LogLine(QStringLiteral("%1 more frames that were no telemetry of the satellite (%2 in all)")
                     .arg(count_ - told_)
                     .arg(count_));
    told_ = count_;
    // The next count waits a whole interval.
    timer_.start();
}

}  // namespace skarvel
