/*
 * Helpers for the CLI tests. RunCli starts the built skarvel-cli as a child process, waits for it
 * to finish, and gathers its exit code and both output streams into a CliRun. Sample and Golden
 * build paths into the sample and golden folders, which are fixed at build time.
 */
#pragma once

#include "support/file_bytes.h"
#include "support/text_printer.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace skarvel::test {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built skarvel-cli with the arguments, standard error not a terminal.
inline CliRun RunCli(const QStringList& arguments, const QString& workingFolder = QString())
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(SKARVEL_CLI_PATH), arguments);
    process.waitForFinished(60000);
    // A run that ends by crash or signal reports -1, the same value CliRun starts with, so checks
    // against 0, 1 or 2 fail for it.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

inline QString Sample(const char* name)
{
    return QStringLiteral(SKARVEL_SAMPLES_DIR "/") + QString::fromLatin1(name);
}

inline QString Golden(const char* name)
{
    return QStringLiteral(SKARVEL_CLI_GOLDEN_DIR "/") + QString::fromLatin1(name);
}

}  // namespace skarvel::test
