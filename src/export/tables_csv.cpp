/*
 * Writes one record table as CSV and recognises earlier exports by their header line.
 * WriteTableCsv writes the header and then one row per record of the table's channel range;
 * TableCsvText does the same into memory. WriteTablesCsv builds both tables' texts in full and
 * hands them to WriteWindowExport, together with each file's ending and the check that decides
 * whether an existing file may be replaced.
 */
#include "export/tables_csv.h"

#include "core/number_text.h"
#include "core/record_sequence.h"
#include "core/record_tables.h"
#include "export/csv_fields.h"
#include "export/export_target.h"
#include "export/export_text.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace skarvel {

namespace {

struct TableColumns {
    TableKind table;
    QStringView ending;
    int firstChannel;
    int lastChannel;
};

// Beacon owns the channels below FirstObcChannel and OBC the rest; the endings are the file
// suffixes added after the output base name.
constexpr std::array<TableColumns, 2> Tables = {{
    {TableKind::Beacon, u"_beacon.csv", 0, FirstObcChannel - 1},
    {TableKind::Obc, u"_obc.csv", FirstObcChannel, ChannelCount - 1},
}};

const TableColumns& ColumnsOf(TableKind table)
{
    // Any kind other than Beacon maps to the OBC columns.
    return Tables[table == TableKind::Beacon ? 0 : 1];
}

void AppendHeader(std::string& out, const TableColumns& columns)
{
    out += "rx_time_utc";
    for (int k = columns.firstChannel; k <= columns.lastChannel; ++k) {
        const QString unit = ChannelUnit(k);
        out += ',';
        // A channel without a unit gets its caption alone; otherwise the header reads "Caption
        // (unit)". In both cases the header goes through AppendCsvField.
        AppendCsvField(out, unit.isEmpty() ? ChannelCaption(k) : ChannelCaption(k) + u" ("_qs + unit + u')');
    }
    out += CsvLineEnd;
}

bool BeginsWithHeader(const QString& path, TableKind table)
{
    std::string header;
    AppendHeader(header, ColumnsOf(table));
    // Exactly the header's length is read, so a shorter file, or one whose first line differs in
    // any byte, does not count as an earlier export.
    return FileHead(path, static_cast<qint64>(header.size())).toStdString() == header;
}

}  // namespace

QString TableCsvEnding(TableKind table)
{
    return ColumnsOf(table).ending.toString();
}

void WriteTableCsv(const RecordSequence& records, TableKind table, TextStream& stream)
{
    const TableColumns& columns = ColumnsOf(table);
    // A time stamp and a few short numbers per channel.
    stream.Reserve(static_cast<size_t>(records.SizeHint(table) + 1)
                   * (32 + 12 * static_cast<size_t>(columns.lastChannel - columns.firstChannel + 1)));
    std::string& out = stream.Text();
    AppendHeader(out, columns);
    const bool whole = records.ForEachRecord(table, [&](const TelemetryRecord& record) {
        AppendIsoUtcText(out, record.RxTime);
        for (int k = columns.firstChannel; k <= columns.lastChannel; ++k) {
            out += ',';
            // An unfilled channel leaves an empty cell between two commas, so the columns stay
            // aligned.
            if (record.IsFilled(k))
                AppendCsvNumber(out, record.Values[static_cast<size_t>(k)]);
        }
        out += CsvLineEnd;
        stream.LineDone();
    });
    // Rows already written stay in the text; only the failure mark records that the table is
    // incomplete.
    if (!whole)
        stream.MarkFailed();
}

std::string TableCsvText(const RecordTables& tables, TableKind table)
{
    TextStream whole;
    WriteTableCsv(TablesSequence(tables), table, whole);
    return whole.TakeText();
}

bool IsBeaconTableCsvFile(const QString& path)
{
    return BeginsWithHeader(path, TableKind::Beacon);
}

bool IsObcTableCsvFile(const QString& path)
{
    return BeginsWithHeader(path, TableKind::Obc);
}

ExportResult WriteTablesCsv(const QString& inputPath, const RecordTables& tables)
{
    // Without an input path there is no base name to derive the file names from, so nothing is
    // written.
    if (inputPath.isEmpty())
        return {false, QStringLiteral("no input file")};
    static constexpr ExportFileKind Files[] = {{Tables[0].ending, IsBeaconTableCsvFile},
                                               {Tables[1].ending, IsObcTableCsvFile}};
    // Both texts are built before any file is touched, so WriteWindowExport receives them together
    // with the matching entries of Files.
    const std::string texts[] = {TableCsvText(tables, TableKind::Beacon), TableCsvText(tables, TableKind::Obc)};
    return WriteWindowExport(inputPath, Files, texts);
}

}  // namespace skarvel
