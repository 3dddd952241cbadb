#include "export/output_name.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace skarvel {

namespace {

qsizetype FileNameStart(const QString& path)
{
    qsizetype separator = path.lastIndexOf(u'/');
    if (QDir::separator() != u'/')
        separator = std::max(separator, path.lastIndexOf(QDir::separator()));
    return separator + 1;
}

// The base of a file name ends at its first "."; leading dots mark a hidden file and belong
// to the base, so .pass.kss gives .pass.csv rather than a nameless .csv.
qsizetype BaseEnd(const QString& path, qsizetype nameStart)
{
    qsizetype firstOwn = nameStart;
    while (firstOwn < path.size() && path[firstOwn] == u'.')
        ++firstOwn;
    const qsizetype dot = path.indexOf(u'.', firstOwn);
    return dot < 0 ? path.size() : dot;
}

}  // namespace

bool SameFile(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    return a.exists() && b.exists() && a == b;
}

bool IsDefaultInputPath(const QString& inputPath)
{
    return inputPath == DefaultTlmInputPath || inputPath == DefaultMagInputPath
        || inputPath == DefaultScreenshotInputPath;
}

QString ScreenshotName(const QString& imagePath, const QString& namedAfter)
{
    // Only the file name is taken, so no "/" of namedAfter reaches the name; those of
    // imagePath are its folders and stay.
    const qsizetype nameStart = std::max(namedAfter.lastIndexOf(u'/'), namedAfter.lastIndexOf(u'\\')) + 1;
    QString name = imagePath + namedAfter.mid(nameStart);
    name.replace(QStringLiteral("csv"), QStringLiteral("bmp"));
    name.replace(QStringLiteral("kss"), QStringLiteral("bmp"));
    if (!name.endsWith(u".bmp"))
        name += u".bmp";
    return name;
}

QString OutputBase(const QString& inputPath)
{
    return inputPath.left(BaseEnd(inputPath, FileNameStart(inputPath)));
}

}  // namespace skarvel
