/*
 * Writes bytes through QSaveFile, so the file at path changes only when the open, the full write
 * and the commit all succeed; the status names the path and the error string.
 */
#include "export/export_file.h"

#include <QSaveFile>

namespace skarvel {

ExportResult WriteExportFile(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size())
        && file.commit();
    if (written)
        return {true, path + QStringLiteral(" has been written")};
    return {false, path + QStringLiteral(" could not be written: ") + file.errorString()};
}

}  // namespace skarvel
