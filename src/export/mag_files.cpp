#include "export/mag_files.h"

#include "core/number_text.h"
#include "core/record_sequence.h"
#include "core/record_tables.h"
#include "export/export_target.h"
#include "export/export_text.h"
#include "export/output_name.h"
#include "export/windows1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace skarvel {

namespace {

constexpr QStringView MmcEnding = u"_mmc_mag.csv";
constexpr QStringView MpuEnding = u"_mpu_mag.csv";

// The files have always used this value, not the full constant; results must match them.
constexpr double FilePi = 3.141592654;
constexpr std::string_view Header = "timestamp;mag_x;mag_y;mag_z;f;dir";
// A line: a time stamp and five numbers of up to 17 characters.
constexpr size_t TypicalLineBytes = 120;
// Far beyond the files of two full tables; anything larger is no file of ours.
constexpr qint64 LargestMagFile = qint64{64} * 1024 * 1024;
constexpr int FieldsPerLine = 6;

// Everything after a line's time stamp: five numbers, each after its ";", and the line end.
using NumbersText = std::array<char, 5 * (1 + MaxGeneralNumberLength) + LineEnd.size()>;

// Built in place and returned as its length, so the file text takes one copy per line.
size_t WriteNumbersText(NumbersText& text, const std::array<double, 5>& numbers, char separator)
{
    char* out = text.data();
    for (double value : numbers) {
        *out++ = ';';
        out = WriteGeneralNumberText(out, value, separator);
    }
    out = std::copy(LineEnd.begin(), LineEnd.end(), out);
    return static_cast<size_t>(out - text.data());
}

std::array<size_t, 3> AxisChannels(Magnetometer magnetometer)
{
    return {static_cast<size_t>(MagnetometerChannel(magnetometer, 0)),
            static_cast<size_t>(MagnetometerChannel(magnetometer, 1)),
            static_cast<size_t>(MagnetometerChannel(magnetometer, 2))};
}

// Whether x and y give a direction of their own; a line without one repeats the one before.
bool HasDirection(double x, double y)
{
    return y > 0 || y < 0 || x < 0 || x > 0;
}

// The direction a file starts with: 0 for the MMC file; for the MPU file the one the MMC file
// ends with, which is the last record's own direction that has one. Nothing when the records
// could not all be read.
std::optional<double> StartDirection(const RecordSequence& records, Magnetometer magnetometer)
{
    if (magnetometer == Magnetometer::Mmc)
        return 0;
    const std::array<size_t, 3> mmc = AxisChannels(Magnetometer::Mmc);
    double last = 0;
    const bool whole = records.ForEachRecord(TableKind::Obc, [&](const TelemetryRecord& record) {
        last = MagDirection(record.Values[mmc[0]], record.Values[mmc[1]], last);
    });
    return whole ? std::optional(last) : std::nullopt;
}

}  // namespace

double MagDirection(double x, double y, double previous)
{
    if (!HasDirection(x, y))
        return previous;
    // Left to right, as the files have always been computed: arctan times 180, then over pi.
    if (y > 0)
        return 90 - std::atan(x / y) * 180 / FilePi;
    if (y < 0)
        return 270 - std::atan(x / y) * 180 / FilePi;
    return x < 0 ? 180 : 0;
}

void WriteMagFile(const RecordSequence& records, Magnetometer magnetometer, const QLocale& locale, TextStream& stream)
{
    const std::optional<double> start = StartDirection(records, magnetometer);
    if (!start) {
        stream.MarkFailed();
        return;
    }
    double dir = *start;
    const char separator = ExportDecimalSeparator(locale);
    const std::array<size_t, 3> axes = AxisChannels(magnetometer);
    stream.Reserve(TypicalLineBytes * static_cast<size_t>(records.SizeHint(TableKind::Obc) + 1));
    std::string& out = stream.Text();
    out.append(Header).append(LineEnd);
    NumbersText numbers;
    const bool whole = records.ForEachRecord(TableKind::Obc, [&](const TelemetryRecord& record) {
        const double x = record.Values[axes[0]];
        const double y = record.Values[axes[1]];
        const double z = record.Values[axes[2]];
        const double f = std::sqrt(x * x + y * y + z * z);
        dir = MagDirection(x, y, dir);

        AppendStampField(out, record);
        out.append(numbers.data(), WriteNumbersText(numbers, {x, y, z, f, dir}, separator));
        stream.LineDone();
    });
    if (!whole)
        stream.MarkFailed();
}

MagFilesText MagFilesTexts(const RecordTables& tables, const QLocale& locale)
{
    const TablesSequence records(tables);
    TextStream mmc;
    TextStream mpu;
    WriteMagFile(records, Magnetometer::Mmc, locale, mmc);
    WriteMagFile(records, Magnetometer::Mpu, locale, mpu);
    return {mmc.TakeText(), mpu.TakeText()};
}

QString MagFileEnding(Magnetometer magnetometer)
{
    return (magnetometer == Magnetometer::Mpu ? MpuEnding : MmcEnding).toString();
}

bool IsMagFile(const QString& path)
{
    const QByteArray file = FileHead(path, LargestMagFile + 1);
    const QByteArrayView lineEnd(LineEnd.data(), static_cast<qsizetype>(LineEnd.size()));
    const QByteArray firstLine =
        QByteArray(Header.data(), static_cast<qsizetype>(Header.size())) + lineEnd.toByteArray();
    if (file.size() > LargestMagFile || !file.startsWith(firstLine) || !file.endsWith(lineEnd))
        return false;
    for (qsizetype start = 0; start < file.size();) {
        const qsizetype end = file.indexOf(lineEnd, start);
        if (QByteArrayView(file).sliced(start, end - start).count(';') != FieldsPerLine - 1)
            return false;
        start = end + lineEnd.size();
    }
    return true;
}

ExportResult WriteMagFiles(const QString& namedAfter, const RecordTables& tables, const QLocale& locale)
{
    MagFilesText texts = MagFilesTexts(tables, locale);
    static constexpr ExportFileKind Files[] = {{MmcEnding, IsMagFile}, {MpuEnding, IsMagFile}};
    const std::string files[] = {std::move(texts.Mmc), std::move(texts.Mpu)};
    return WriteWindowExport(namedAfter, Files, files);
}

}  // namespace skarvel
