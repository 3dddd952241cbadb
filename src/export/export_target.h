#pragma once

#include "export/export_file.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace skarvel {

// What stands at a name a window export may write to.
enum class TargetState {
    Missing,    // nothing: the export creates the file
    OwnExport,  // a regular file holding an earlier export of the same kind: it is replaced
    Other,      // anything else (a user's file, a link, a folder, a device, a pipe): it is kept
};

// One file of an export: the ending after the base name, and how an earlier export of its
// kind is recognised by its content.
struct ExportFileKind {
    QStringView ending;
    bool (*isOwnExport)(const QString& path);
};

// A link is never followed and only a regular file can be an own export.
TargetState InspectTarget(const QString& path, bool (*isOwnExport)(const QString& path));

// Up to limit bytes from the start of a file; empty when it cannot be read.
QByteArray FileHead(const QString& path, qint64 limit);

struct ChosenBase {
    QString base;
    std::vector<TargetState> states;  // one per file kind
};

// The first base, in the order base, base + "_2", "_3", ..., at which every file of the export
// is missing or an earlier export of its kind; the input file is never one of them. Each kind
// has an ending of its own, so two kinds of export never take each other's names. Empty when
// no such base is found among the first thousand.
std::optional<ChosenBase> ChooseExportBase(const QString& base, std::span<const ExportFileKind> kinds,
                                           const QString& inputPath);

// Writes texts[i] as base + kinds[i].ending at the chosen base, creating or replacing as the
// target's state says; stops at the first file that cannot be written. The status names every
// file written ("a and b have been written"), and the one that could not be, with its reason.
ExportResult WriteWindowExport(const QString& inputPath, std::span<const ExportFileKind> kinds,
                               std::span<const std::string> texts);

}  // namespace skarvel
