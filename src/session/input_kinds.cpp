#include "session/input_kinds.h"

#include "core/kiss.h"
#include "inputs/input_file.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/piece_read.h"
#include "inputs/satnogs_line.h"
#include "inputs/satnogs_reader.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <span>

namespace skarvel {

namespace {

// How much of a file the look at its kind takes: a few lines of an export.
constexpr qsizetype FirstLookBytes = 4096;

// A capture opens with a FEND and a frame after it.
bool LooksLikeKissCapture(QByteArrayView firstBytes)
{
    qsizetype fends = 0;
    while (fends < firstBytes.size() && firstBytes[fends] == Fend)
        ++fends;
    return fends > 0 && fends < firstBytes.size();
}

// An export's first line is a frame line, or its second after a header line.
bool LooksLikeSatnogsExport(QByteArrayView firstBytes)
{
    const qsizetype lineEnd = firstBytes.indexOf('\n');
    return IsSatnogsFrameLine(firstBytes) || (lineEnd >= 0 && IsSatnogsFrameLine(firstBytes.sliced(lineEnd + 1)));
}

constexpr std::array<InputKindRow, 2> InputKinds = {{
    {InputKind::KissCapture, u"kss", u"KISS capture", u"KISS frame", u"KISS Files (*.kss);;All Files (*)", true, false,
     [](const QString& path, FrameStamp& stamp, ReadTarget& target) { return ReadKissFile(path, stamp, target); },
     LooksLikeKissCapture},
    {InputKind::SatnogsExport, u"csv", u"SatNOGS export", u"\"time stamp|hex\" line",
     u"Log Files (*.csv);;All Files (*)", false, true,
     [](const QString& path, FrameStamp& stamp, ReadTarget& target) { return ReadSatnogsCsv(path, stamp, target); },
     LooksLikeSatnogsExport},
}};

// The first bytes of the file; none when it cannot be read.
QByteArray FirstBytes(const QString& path)
{
    PieceRead file;
    if (!file.Open(path).isEmpty())
        return {};
    QByteArray bytes(FirstLookBytes, Qt::Uninitialized);
    bytes.truncate(file.Read(0, std::span<char>(bytes.data(), bytes.size())).size());
    return bytes;
}

}  // namespace

QString ImportDialogFilter()
{
    QStringList names;
    QStringList patterns;
    for (const InputKindRow& row : InputKinds) {
        names << row.name.toString() + u's';
        patterns << u"*."_qs + row.extension.toString();
    }
    return names.join(u" and "_qs) + u" ("_qs + patterns.join(u' ') + u");;All Files (*)"_qs;
}

const InputKindRow& InputKindInfo(InputKind kind)
{
    return InputKinds[static_cast<size_t>(kind)];
}

QString UnreadableInputProblem(const QString& path, qint64 limit)
{
    return InputFileProblem(path, limit);
}

std::optional<InputKind> InputKindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    for (const InputKindRow& row : InputKinds) {
        if (extension.compare(row.extension, Qt::CaseInsensitive) == 0)
            return row.kind;
    }
    return std::nullopt;
}

QString UnknownKindProblem(const QString& path)
{
    QStringList kinds;
    for (const InputKindRow& row : InputKinds)
        kinds << u".%1 (%2)"_qs.arg(row.extension, row.name);
    return path + u" is not a valid input file: inputs are "_qs + kinds.join(u" or "_qs);
}

QString WrongKindProblem(const QString& path, InputKind kind)
{
    const InputKindRow& own = InputKindInfo(kind);
    QString problem = u"%1 holds no %2"_qs.arg(path, own.frameName);
    const QByteArray firstBytes = FirstBytes(path);
    QStringList others;
    for (const InputKindRow& row : InputKinds) {
        if (row.looksLike(firstBytes)) {
            // One that looks like its own kind and holds no frame of it is said to be no more.
            if (row.kind != kind)
                problem += u"; it looks like a "_qs + row.name.toString();
            return problem;
        }
        others << row.name.toString();
    }
    return problem + u"; it looks like neither a "_qs + others.join(u" nor a "_qs);
}

}  // namespace skarvel
