/*
 * Fans each event out to its subscribers in subscription order; subscribers are held by address
 * and not deleted here.
 */
#include "core/record_streams.h"

#include <algorithm>

namespace skarvel {

void RecordStreams::Unsubscribe(const FrameSubscriber& subscriber)
{
    // Removes every entry of that address, so a subscriber added twice goes entirely.
    std::erase(frames_, &subscriber);
}

void RecordStreams::Unsubscribe(const TableSubscriber& subscriber)
{
    std::erase(tables_, &subscriber);
}

void RecordStreams::FrameDecoded(const DecodedFrame& decoded) const
{
    for (FrameSubscriber* subscriber : frames_)
        subscriber->FrameDecoded(decoded);
}

void RecordStreams::RecordsComplete(TableKind table, int first, int last) const
{
    for (TableSubscriber* subscriber : tables_)
        subscriber->RecordsComplete(table, first, last);
}

// Only table subscribers hear of finished loads and live reads; frame subscribers hear frames
// alone.
void RecordStreams::LoadFinished(const QString& source) const
{
    for (TableSubscriber* subscriber : tables_)
        subscriber->LoadFinished(source);
}

void RecordStreams::LiveFramesTaken() const
{
    for (TableSubscriber* subscriber : tables_)
        subscriber->LiveFramesTaken();
}

}  // namespace skarvel
