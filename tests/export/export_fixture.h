/*
 * Shared helpers for the export tests: two fixed locales, a file reader, and AddRecord, which
 * appends a record and writes the listed channel values into it.
 */
#pragma once

#include "core/record_tables.h"
#include "support/text_printer.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>

#include <string>

namespace skarvel::test {

inline const QLocale English(QLocale::English, QLocale::UnitedStates);
inline const QLocale German(QLocale::German, QLocale::Germany);

inline std::string FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields "<unreadable>", a text that no export produces.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

// Appends a record and sets the given channels, as a decoder would.
inline void AddRecord(RecordTables& tables, TableKind table, const QString& stamp,
                      std::initializer_list<std::pair<int, double>> values)
{
    auto record = tables.AppendRecord(table, stamp);
    for (const auto& [channel, value] : values)
        record->Values[static_cast<size_t>(channel)] = value;
}

}  // namespace skarvel::test
