#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace skarvel::test {

// A file's whole contents; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace skarvel::test
