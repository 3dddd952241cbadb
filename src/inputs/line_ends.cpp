#include "inputs/line_ends.h"

#include "core/byte_scan.h"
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

// What is rewritten between two turns of the window.
constexpr qsizetype PieceBytes = 4 * 1024 * 1024;

bool IsText(const QByteArray& bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return NonTextBytes[static_cast<unsigned char>(c)]; });
}

// The piece with every LF as CR LF, appended to out.
void AppendWithCrLf(QByteArrayView piece, QByteArray& out)
{
    for (qsizetype start = 0; start < piece.size();) {
        const qsizetype lf = piece.indexOf('\n', start);
        const qsizetype end = lf < 0 ? piece.size() : lf;
        out.append(piece.sliced(start, end - start));
        if (lf < 0)
            break;
        out.append("\r\n", 2);
        start = lf + 1;
    }
}

}  // namespace

LineEndsResult NormaliseLineEnds(const QString& path, qint64 limit)
{
    const InputFile input = ReadInputFile(path, limit);
    if (!input.problem.isEmpty())
        return {LineEndsOutcome::Failed, input.problem};
    const QByteArray& bytes = input.bytes;

    if (!IsText(bytes))
        return {LineEndsOutcome::NotText, {}};
    if (bytes.contains("\r\n") || !bytes.contains('\n'))
        return {LineEndsOutcome::Unchanged, {}};
    if (bytes.size() + CountByte(bytes, '\n') > limit)
        return {LineEndsOutcome::TooLarge, {}};

    // Unbuffered, since a write that fails only when a buffer is flushed at the end would not
    // stop the new content from replacing the file.
    QSaveFile output(path);
    bool written = output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QByteArray piece;
    for (qsizetype start = 0; written && start < bytes.size(); start += PieceBytes) {
        piece.clear();
        AppendWithCrLf(QByteArrayView(bytes).sliced(start, std::min(PieceBytes, bytes.size() - start)), piece);
        written = output.write(piece) == piece.size();
    }
    if (!written || !output.commit())
        return {LineEndsOutcome::Failed, path + QStringLiteral(" could not be rewritten: ") + output.errorString()};
    return {LineEndsOutcome::Rewritten, {}};
}

}  // namespace skarvel
