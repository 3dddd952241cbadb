#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

#include <string_view>

namespace skarvel {
struct ProgramState;
}

namespace skarvel::fuzz {

// A broken invariant is a finding like a sanitizer report: say which and stop, so the fuzzer
// keeps the input and the regression test fails on it.
void Require(bool condition, const char* invariant);

// A piece size of one to a few bytes, chosen by the input itself, so the fuzzer cuts frames and
// lines at every place.
qsizetype PiecesOfFewBytes(QByteArrayView input);

// Same records in both states, value for value and stamp for stamp; bitwise, so NaN from a float
// field compares too.
bool SameRecordsAndStamps(const ProgramState& a, const ProgramState& b);

// The 16 header bytes whose hex form is the given signature.
QByteArray HeaderBytes(std::string_view signature);

// A private folder for the readers' input files. The file readers take a path, not bytes;
// the folder is made once per process and each input rewrites its file.
class ScratchFolder {
public:
    static ScratchFolder& Instance();

    // Replaces the file name in the folder with bytes and gives its path.
    QString Write(const QString& name, QByteArrayView bytes);
    QString Path() const { return folder.path(); }

private:
    ScratchFolder() = default;
    QTemporaryDir folder;
};

}  // namespace skarvel::fuzz
