#include "inputs/line_ends.h"

#include "inputs/input_file.h"

#include <QSaveFile>

#include <algorithm>
#include <array>

namespace skarvel {

namespace {

// Control bytes other than tab, LF, form feed and CR, DEL, and the KISS frame delimiter
// 0xC0 do not occur in a text export.
constexpr std::array<bool, 256> NonTextBytes = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 0x20; ++b)
        table[b] = b != '\t' && b != '\n' && b != '\f' && b != '\r';
    table[0x7F] = true;
    table[0xC0] = true;
    return table;
}();

bool IsText(const QByteArray& bytes)
{
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char c) { return NonTextBytes[static_cast<unsigned char>(c)]; });
}

}  // namespace

LineEndsResult NormaliseLineEnds(const QString& path)
{
    InputFile input = ReadInputFile(path);
    if (!input.problem.isEmpty())
        return {LineEndsOutcome::Failed, input.problem};
    QByteArray& bytes = input.bytes;

    if (!IsText(bytes))
        return {LineEndsOutcome::NotText, {}};
    if (bytes.contains("\r\n") || !bytes.contains('\n'))
        return {LineEndsOutcome::Unchanged, {}};

    bytes.replace("\n", "\r\n");
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        return {LineEndsOutcome::Failed, path + QStringLiteral(" could not be rewritten: ") + output.errorString()};
    return {LineEndsOutcome::Rewritten, {}};
}

}  // namespace skarvel
