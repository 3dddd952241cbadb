#include "fuzz/harness_support.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace skarvel::fuzz {

void Require(bool condition, const char* invariant)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", invariant);
    std::abort();
}

QByteArray HeaderBytes(std::string_view signature)
{
    return QByteArray::fromHex(QByteArray(signature.data(), static_cast<qsizetype>(signature.size())));
}

ScratchFolder& ScratchFolder::Instance()
{
    static ScratchFolder instance;
    return instance;
}

QString ScratchFolder::Write(const QString& name, QByteArrayView bytes)
{
    Require(folder.isValid(), "the scratch folder exists");
    const QString path = folder.filePath(name);
    QFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes.data(), bytes.size()) == bytes.size();
    Require(written, "the input file is written");
    return path;
}

}  // namespace skarvel::fuzz
