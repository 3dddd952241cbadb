#pragma once

#include "core/channel_catalogue.h"
#include "core/record_tables.h"

#include <QtGlobal>

#include <functional>

namespace skarvel {

// The records of one table in their order, as an export reads them: the tables in memory, or
// a range of the archive read from disk a piece at a time.
class RecordSequence {
public:
    virtual ~RecordSequence() = default;
    // Calls take with each record of the table in order; the record is a view valid during the
    // call. False when the records could not all be given (the one who made the sequence knows why).
    virtual bool ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const = 0;
    // How many records ForEachRecord gives at most, for reserving room; 0 when not known.
    virtual qint64 SizeHint(TableKind table) const = 0;
};

// The records of the tables, positions 1 to the count; the tables must outlive it.
class TablesSequence final : public RecordSequence {
public:
    explicit TablesSequence(const RecordTables& tables) : tables_(tables) {}
    bool ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const override;
    qint64 SizeHint(TableKind table) const override { return tables_.Count(table); }

private:
    const RecordTables& tables_;
};

}  // namespace skarvel
