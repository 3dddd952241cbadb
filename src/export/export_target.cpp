/*
 * Picks names for a window export and writes it. ChooseExportBase tries the base, then base_2,
 * base_3 and so on, and takes the first base at which no file would land on the input, a link, a
 * non-file, or a file its kind's check does not recognise. WriteWindowExport then creates the
 * missing files and replaces earlier exports, one kind at a time in the order given.
 */
#include "export/export_target.h"

#include "export/file_commit.h"
#include "export/output_name.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace skarvel {

namespace {

// Enough tries for any folder a person keeps.
constexpr int MaxCandidates = 1000;

QString Candidate(const QString& base, int n)
{
    // n counts from 0, so n = 1 gives base + "_2" and no "_1" name is ever tried.
    return n == 0 ? base : base + u'_' + QString::number(n + 1);
}

}  // namespace

TargetState InspectTarget(const QString& path, bool (*isOwnExport)(const QString& path))
{
    const QFileInfo info(path);
    // Checked before exists(), which follows a link, so a link is Other even when its target is
    // missing or is an own export.
    if (info.isSymLink())
        return TargetState::Other;
    if (!info.exists())
        return TargetState::Missing;
    if (!info.isFile())
        return TargetState::Other;
    return isOwnExport(path) ? TargetState::OwnExport : TargetState::Other;
}

QByteArray FileHead(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

std::optional<ChosenBase> ChooseExportBase(const QString& base, std::span<const ExportFileKind> kinds,
                                           const QString& inputPath)
{
    const bool namesAnInput = !IsDefaultInputPath(inputPath);
    for (int n = 0; n < MaxCandidates; ++n) {
        ChosenBase chosen{Candidate(base, n), {}};
        bool usable = true;
        for (const ExportFileKind& kind : kinds) {
            const QString path = chosen.base + kind.ending.toString();
            // The input file counts as Other whatever its content, so it is never replaced; a
            // default input path is not compared.
            const TargetState state =
                namesAnInput && SameFile(path, inputPath) ? TargetState::Other : InspectTarget(path, kind.isOwnExport);
            usable = usable && state != TargetState::Other;
            chosen.states.push_back(state);
        }
        if (usable)
            return chosen;
    }
    return std::nullopt;
}

ExportResult WriteWindowExport(const QString& inputPath, std::span<const ExportFileKind> kinds,
                               std::span<const std::string> texts)
{
    const QString base = OutputBase(inputPath);
    const std::optional<ChosenBase> chosen = ChooseExportBase(base, kinds, inputPath);
    if (!chosen)
        return NotWritten(base + kinds.front().ending.toString(),
                          QStringLiteral("every name for it is taken by other files"));
    QStringList written;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const QString path = chosen->base + kinds[i].ending.toString();
        const ExportResult result =
            chosen->states[i] == TargetState::Missing ? WriteNewFile(path, texts[i]) : ReplaceFile(path, texts[i]);
        if (!result.Ok)
            return {false, written.isEmpty() ? result.Status : Written(written).Status + u"; "_qs + result.Status};
        written << path;
    }
    return Written(written);
}

}  // namespace skarvel
