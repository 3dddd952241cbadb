#pragma once

#include <QString>

#include <string>

namespace skarvel {

// What an export tells the status line: "<file> has been written", or the file and why it
// could not be written.
struct ExportResult {
    bool Ok = false;
    QString Status;
};

// Writes bytes as the whole new content of path, replacing any file of that name. The file
// is written beside the target and renamed over it at the end, so a failure leaves no
// half-written file behind.
ExportResult WriteExportFile(const QString& path, const std::string& bytes);

}  // namespace skarvel
