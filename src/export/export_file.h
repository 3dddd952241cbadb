#pragma once

#include <QString>

namespace skarvel {

// What an export tells the status line: "<file> has been written", or the file and why it
// could not be written.
struct ExportResult {
    bool Ok = false;
    QString Status;
};

}  // namespace skarvel
