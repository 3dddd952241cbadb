#pragma once

#include <QString>

namespace skarvel {

struct OpenedSpoolFile {
    int descriptor = -1;
    QString problem;  // why the file cannot be used; empty with a descriptor
};

// Opens the spool or its lock for reading and writing, creating it. Only a regular file is
// taken: the last part of the path is never followed as a link (which could write outside
// the capture folder), and a named pipe is refused without waiting for a writer. The problem
// names the path and what stands there.
OpenedSpoolFile OpenSpoolFile(const QString& path);

}  // namespace skarvel
