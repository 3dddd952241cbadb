#pragma once

#include "core/channel_catalogue.h"
#include "export/export_file.h"

#include <QLocale>
#include <QString>

#include <array>
#include <string>

namespace skarvel {

// What the window shows at the moment of the report: the value boxes, the channel captions
// and the unit labels. Texts typed into a box are reported as typed.
struct TlmReportTexts {
    std::array<QString, ChannelCount> Values;
    std::array<QString, ChannelCount> Captions;
    std::array<QString, ChannelCount> Units;
};

// Captions and units from the channel catalogue around the given value texts.
TlmReportTexts CatalogueReportTexts(const std::array<QString, ChannelCount>& values);

// The 74 lines of the report: title, the beacon channels, then the OBC channels under their
// heading with channel 29 (read with the locale's decimal separator) written as a date.
std::string TlmReportText(const TlmReportTexts& texts, const QLocale& locale);

// Whether a file begins with the report's title and rule lines: an earlier "Write TLM File".
bool IsTlmReportFile(const QString& path);

// "Write TLM File": the report named after namedAfter; never over a file that is not an earlier
// report (then the name gains "_2", "_3", ...).
ExportResult WriteTlmFile(const QString& namedAfter, const TlmReportTexts& texts, const QLocale& locale);

}  // namespace skarvel
