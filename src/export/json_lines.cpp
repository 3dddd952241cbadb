/*
 * Turns record sequences into JSON Lines text, one object per record, and spots files that begin
 * like such an export. WriteJsonLines walks the beacon table and then the OBC table, and has one
 * JsonRecordLines append each line to the stream's text. When limit sets are given, one LimitWatch
 * takes every record in that order before its line is written, so the line's "limits" object
 * reflects the state after that record. JsonLinesText is the in-memory form without limits.
 */
#include "export/json_lines.h"

#include "core/channel_catalogue.h"
#include "core/hex_text.h"
#include "core/limit_watch.h"
#include "core/number_text.h"
#include "core/reception_time.h"
#include "core/record_sequence.h"
#include "core/record_tables.h"
#include "export/export_target.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace skarvel {

namespace {

// One table's part of a line: its name in "table" and the inclusive channel range its "values"
// object covers.
struct TableRange {
    TableKind table;
    std::string_view name;
    int firstChannel;
    int lastChannel;
};

// Beacon owns the channels below FirstObcChannel and OBC the rest, so every channel belongs to
// exactly one table.
constexpr std::array<TableRange, 2> Tables = {{
    {TableKind::Beacon, "beacon", 0, FirstObcChannel - 1},
    {TableKind::Obc, "obc", FirstObcChannel, ChannelCount - 1},
}};

void AppendJsonString(std::string& out, const QString& text)
{
    out += '"';
    // Bytes are checked one by one as unsigned values, so every byte of a multi-byte UTF-8
    // character (0x80 and up) is copied unchanged.
    for (char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out.append(HexPairs[byte].data(), 2);
        } else {
            out += c;
        }
    }
    out += '"';
}

// The shortest text that reads back to the same double.
void AppendJsonNumber(std::string& out, double value)
{
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, MaxGeneralNumberLength> buffer;
    out.append(buffer.data(), WriteShortestNumberText(buffer.data(), value));
}

}  // namespace

JsonRecordLines::JsonRecordLines()
{
    // The captions are the same on every line: quote them once.
    for (int k = 0; k < ChannelCount; ++k) {
        AppendJsonString(quotedCaptions_[static_cast<size_t>(k)], ChannelCaption(k));
        quotedCaptions_[static_cast<size_t>(k)] += ':';
    }
}

void JsonRecordLines::Append(std::string& out, TableKind table, qint64 number, const TelemetryRecord& record,
                             const LimitWatch* limits) const
{
    // Any kind other than Beacon takes the OBC range.
    const TableRange& range = Tables[table == TableKind::Beacon ? 0 : 1];
    out.append(R"({"table":")").append(range.name).append(R"(","record":)");
    out += std::to_string(number);
    out += R"(,"rx_timestamp":)";
    // The reception time's own texts hold nothing a JSON string must escape.
    if (const std::string_view own = record.OwnFormStamp(); !own.empty())
        out.append(1, '"').append(own).append(1, '"');
    else
        AppendJsonString(out, record.RxTimestamp());
    out += R"(,"rx_time":)";
    IsoUtcChars iso;
    // An empty text from WriteIsoUtcText means the time is unknown, which is written as null.
    if (const std::string_view rxTime = WriteIsoUtcText(record.RxTime, iso); rxTime.empty())
        out += "null";
    else
        out.append(1, '"').append(rxTime).append(1, '"');
    out += R"(,"values":{)";
    for (int k = range.firstChannel; k <= range.lastChannel; ++k) {
        // A comma goes before every entry except the first, so the object never ends with a
        // trailing comma.
        if (k != range.firstChannel)
            out += ',';
        out += quotedCaptions_[static_cast<size_t>(k)];
        // An unfilled channel is null, not its stored value.
        if (record.IsFilled(k))
            AppendJsonNumber(out, record.Values[static_cast<size_t>(k)]);
        else
            out += "null";
    }
    out += '}';
    if (limits) {
        out += R"(,"limits":{)";
        bool first = true;
        for (int k = range.firstChannel; k <= range.lastChannel; ++k) {
            const LimitState state = limits->StateOf(k);
            // Only channels whose state is not None are listed, so a record with every channel in
            // limits gets "limits":{}.
            if (state == LimitState::None)
                continue;
            if (!first)
                out += ',';
            first = false;
            out += quotedCaptions_[static_cast<size_t>(k)];
            out.append(1, '"').append(LimitStateName(state).toString().toStdString()).append(1, '"');
        }
        out += '}';
    }
    out += "}\n";
}

void WriteJsonLines(const RecordSequence& records, TextStream& stream, const LimitSet* limits)
{
    const JsonRecordLines lines;
    // The watch is built once for the whole walk so that persistence carries from one record to
    // the next and across both tables.
    std::optional<LimitWatch> watch;
    if (limits)
        watch.emplace(*limits);
    // A line is about a kilobyte: the quoted captions and a number for each.
    constexpr size_t TypicalLineBytes = 1024;
    // The reservation is only a size hint. For example, with hints of 100 beacon and 50 OBC
    // records it is 1024 × 150 = 153,600 bytes.
    stream.Reserve(TypicalLineBytes
                   * static_cast<size_t>(records.SizeHint(TableKind::Beacon) + records.SizeHint(TableKind::Obc)));
    std::string& out = stream.Text();
    for (const TableRange& range : Tables) {
        // The count restarts for each table and is incremented before use, so the first record of
        // each table is number 1.
        qint64 number = 0;
        const bool whole = records.ForEachRecord(range.table, [&](const TelemetryRecord& record) {
            // Take must come before Append, because Append reads the states that this record's
            // values produce.
            if (watch)
                watch->Take(range.table, record);
            lines.Append(out, range.table, ++number, record, watch ? &*watch : nullptr);
            stream.LineDone();
        });
        // If beacon reading fails, no OBC lines follow.
        if (!whole) {
            stream.MarkFailed();
            return;
        }
    }
}

std::string JsonLinesText(const RecordTables& tables)
{
    TextStream whole;
    WriteJsonLines(TablesSequence(tables), whole);
    return whole.TakeText();
}

bool IsJsonLinesFile(const QString& path)
{
    // Sixteen bytes are enough to cover the ten-byte prefix that every line starts with.
    return FileHead(path, 16).startsWith(R"({"table":")");
}

}  // namespace skarvel
