/*
 * Builds the plain-text telemetry report of what the window shows and writes it as a .tlm file.
 * TlmReportText emits the title and rule, a blank line, the channels before FirstObcChannel, a
 * blank line, the OBC heading under the same rule, the onboard time as its own line, then the
 * channels after it. All text passes through the Windows-1252 conversion, so the file is 8-bit.
 * IsTlmReportFile rebuilds the same head and compares it with the file's first bytes; WriteTlmFile
 * pairs that test with the .tlm suffix for WriteWindowExport.
 */
#include "export/tlm_report.h"

#include "export/export_target.h"
#include "export/export_text.h"
#include "export/output_name.h"
#include "export/record_texts.h"
#include "export/windows1252.h"

#include <optional>

namespace skarvel {

namespace {

constexpr QStringView Title = u"Skarvel Telemetry Decoder   by the Skarvel ground-station team";
constexpr std::string_view Rule = "======================================================";

void AppendLine(std::string& out, QStringView text)
{
    AppendWindows1252(out, text);
    out += LineEnd;
}

// Writes channels first to last inclusive, one line each as caption, colon, value, space, unit,
// e.g. "Voltage: 7.4 V"; an empty unit leaves a trailing space. Both bounds must lie within
// 0..ChannelCount-1.
void AppendChannelLines(std::string& out, const TlmReportTexts& texts, int first, int last)
{
    for (int k = first; k <= last; ++k) {
        const auto i = static_cast<size_t>(k);
        AppendLine(out, texts.Captions[i] + QStringLiteral(": ") + texts.Values[i] + u' ' + texts.Units[i]);
    }
}

// The title and the rule under it: the lines every report begins with.
void AppendHead(std::string& out)
{
    AppendLine(out, Title);
    out.append(Rule).append(LineEnd);
}

}  // namespace

TlmReportTexts CatalogueReportTexts(const std::array<QString, ChannelCount>& values)
{
    TlmReportTexts texts{values, {}, {}};
    for (int k = 0; k < ChannelCount; ++k) {
        texts.Captions[static_cast<size_t>(k)] = ChannelCaption(k);
        texts.Units[static_cast<size_t>(k)] = ChannelUnit(k);
    }
    return texts;
}

std::string TlmReportText(const TlmReportTexts& texts, const QLocale& locale)
{
    std::string out;
    AppendHead(out);
    out += LineEnd;
    AppendChannelLines(out, texts, 0, FirstObcChannel - 1);
    out += LineEnd;
    AppendLine(out, u"OBC Telemetry");
    out.append(Rule).append(LineEnd);
    AppendLine(out, OnboardTimeLine(texts.Values[OnboardTimeChannel], locale));
    AppendChannelLines(out, texts, OnboardTimeChannel + 1, ChannelCount - 1);
    return out;
}

bool IsTlmReportFile(const QString& path)
{
    std::string head;
    AppendHead(head);
    // The head is rebuilt exactly as every report writes it, so a file that is shorter or differs
    // in any byte is not taken for a report.
    return FileHead(path, static_cast<qint64>(head.size())).toStdString() == head;
}

ExportResult WriteTlmFile(const QString& namedAfter, const TlmReportTexts& texts, const QLocale& locale)
{
    static constexpr ExportFileKind Files[] = {{u".tlm", IsTlmReportFile}};
    const std::string reports[] = {TlmReportText(texts, locale)};
    return WriteWindowExport(namedAfter, Files, reports);
}

}  // namespace skarvel
