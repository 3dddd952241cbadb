#pragma once

#include "inputs/read_target.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace skarvel {

struct FrameStamp;
class Feedback;

enum class InputKind { KissCapture, SatnogsExport };

// What the program knows about each kind of input file, in one place: the window's open
// commands and drops and skarvel-cli all take a file's kind and its reader from here.
struct InputKindRow {
    InputKind kind;
    QStringView extension;  // of the file name, in any case
    QStringView name;       // "KISS capture"
    QStringView frameName;  // what a file of the kind holds: "KISS frame"
    QStringView dialogFilter;
    // A fresh load of "Open KISS File" empties both tables; of "Open SatNOGS CSV", the
    // beacon table only, appending OBC records behind those loaded.
    bool freshLoadEmptiesObcTable;
    // "Open SatNOGS CSV" gives an export with LF line ends CR LF ones before reading it.
    bool normalisesLineEnds;
    // Reads a file of the kind into the target, from the stamp before it and leaving its last.
    ReadOutcome (*read)(const QString& path, FrameStamp& stamp, ReadTarget& target);
    // Whether a file's first bytes look like the kind's: a first look, not a read.
    bool (*looksLike)(QByteArrayView firstBytes);
};

const InputKindRow& InputKindInfo(InputKind kind);

// The import dialog's filter: files of every kind together ("KISS captures and SatNOGS exports
// (*.kss *.csv)"), or all files.
QString ImportDialogFilter();

// Why path cannot be read as an input file ("cannot read <path>: <reason>", "<path> is larger
// than 256 MiB and was not read"); empty when it can. Reads none of it. An import into the
// archive takes files of any size (limit: none).
QString UnreadableInputProblem(const QString& path, qint64 limit = InputFileLimit);

// The kind of a file by the extension of its file name (".kss", ".csv" in any case); none for
// any other file. A full stop in a folder name takes no part.
std::optional<InputKind> InputKindOf(const QString& path);

// For a file of no kind by its name: "<path> is not a valid input file: ..." and the kinds read.
QString UnknownKindProblem(const QString& path);

// For a file of the kind its name gives that held no frame of that kind: says so and what kind
// its first bytes look like ("pass.kss holds no KISS frame; it looks like a SatNOGS export").
QString WrongKindProblem(const QString& path, InputKind kind);

}  // namespace skarvel
