#include "export/beacon_csv.h"

#include "core/number_text.h"
#include "core/record_sequence.h"
#include "core/record_tables.h"
#include "export/export_target.h"
#include "export/export_text.h"
#include "export/windows1252.h"

#include <algorithm>
#include <array>

namespace skarvel {

namespace {

// A typical line: a time stamp and 68 short numbers.
constexpr size_t TypicalLineBytes = 32 + ChannelCount * 6;

// Everything after a line's time stamp: ";", then each value and its ";", then the line end.
using ValuesText = std::array<char, 1 + (MaxGeneralNumberLength + 1) * ChannelCount + LineEnd.size()>;

// Built in place and returned as its length, so the file text takes one copy per line.
size_t WriteValuesText(ValuesText& text, const TelemetryRecord& record, char separator)
{
    char* out = text.data();
    *out++ = ';';
    for (size_t k = 0; k < ChannelCount; ++k) {
        const double value = record.Values[k];
        // A beacon record's 39 OBC columns are always 0: the commonest field by far.
        if (value == 0)
            *out++ = '0';
        else
            out = WriteGeneralNumberText(out, value, separator);
        *out++ = ';';
    }
    out = std::copy(LineEnd.begin(), LineEnd.end(), out);
    return static_cast<size_t>(out - text.data());
}

// "time;" and every caption followed by ";".
void AppendHeader(std::string& out)
{
    out += "time;";
    for (const Channel& channel : ChannelCatalogue()) {
        AppendWindows1252(out, channel.caption);
        out += ';';
    }
    out += LineEnd;
}

}  // namespace

void WriteBeaconCsv(const RecordSequence& records, const QLocale& locale, TextStream& stream)
{
    const char separator = ExportDecimalSeparator(locale);
    stream.Reserve(TypicalLineBytes * static_cast<size_t>(records.SizeHint(TableKind::Beacon) + 1));
    std::string& out = stream.Text();
    AppendHeader(out);

    ValuesText values;
    const bool whole = records.ForEachRecord(TableKind::Beacon, [&](const TelemetryRecord& record) {
        AppendStampField(out, record);
        out.append(values.data(), WriteValuesText(values, record, separator));
        stream.LineDone();
    });
    if (!whole)
        stream.MarkFailed();
}

std::string BeaconCsvText(const RecordTables& tables, const QLocale& locale)
{
    TextStream whole;
    WriteBeaconCsv(TablesSequence(tables), locale, whole);
    return whole.TakeText();
}

bool IsBeaconCsvFile(const QString& path)
{
    std::string header;
    AppendHeader(header);
    return FileHead(path, static_cast<qint64>(header.size())).toStdString() == header;
}

ExportResult WriteCsvFile(const QString& inputPath, const RecordTables& tables, const QLocale& locale)
{
    if (inputPath.isEmpty())
        return {false, QStringLiteral("no input file")};
    static constexpr ExportFileKind Files[] = {{u".csv", IsBeaconCsvFile}};
    const std::string texts[] = {BeaconCsvText(tables, locale)};
    return WriteWindowExport(inputPath, Files, texts);
}

}  // namespace skarvel
