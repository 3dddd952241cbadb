/*
 * Helpers shared by the fuzz harnesses: a check that aborts with the broken invariant's text so
 * the fuzzer records a crash, a piece size taken from the input's last byte, a comparison of two
 * states' records, signature hex turned into bytes, and a scratch folder where harnesses write
 * input as files.
 */
#include "fuzz/harness_support.h"

#include "core/program_state.h"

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

qsizetype PiecesOfFewBytes(QByteArrayView input)
{
    constexpr qsizetype MostBytes = 7;
    // The last byte picks a size from 1 to 7; for example, 0x0A gives 1 + 10 % 7 = 4, and an empty
    // input gives 1.
    return input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.back()) % MostBytes;
}

bool SameRecordsAndStamps(const ProgramState& a, const ProgramState& b)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        if (a.tables.Count(table) != b.tables.Count(table))
            return false;
        for (int n = 1; n <= a.tables.Count(table); ++n) {
            const TelemetryRecord& first = a.tables.Record(table, n);
            const TelemetryRecord& second = b.tables.Record(table, n);
            if (!(first.Values == second.Values) || first.Stamp() != second.Stamp() || first.RxTime != second.RxTime)
                return false;
        }
    }
    return true;
}

QByteArray HeaderBytes(std::string_view signature)
{
    return QByteArray::fromHex(QByteArray(signature.data(), static_cast<qsizetype>(signature.size())));
}

ScratchFolder& ScratchFolder::Instance()
{
    // One folder per process, made on first use; each write truncates, so later inputs overwrite
    // the same files.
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
