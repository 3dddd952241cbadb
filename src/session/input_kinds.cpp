#include "session/input_kinds.h"

#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include <QFileInfo>

#include <array>

namespace skarvel {

namespace {

constexpr std::array<InputKindRow, 2> InputKinds = {{
    {InputKind::KissCapture, u"kss", u"KISS Files (*.kss);;All Files (*)", true, false, ReadKissFile},
    {InputKind::SatnogsExport, u"csv", u"Log Files (*.csv);;All Files (*)", false, true, ReadSatnogsCsv},
}};

}  // namespace

const InputKindRow& InputKindInfo(InputKind kind)
{
    return InputKinds[static_cast<size_t>(kind)];
}

std::optional<InputKind> InputKindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    for (const InputKindRow& row : InputKinds) {
        if (extension.compare(row.extension, Qt::CaseInsensitive) == 0)
            return row.kind;
    }
    return std::nullopt;
}

}  // namespace skarvel
