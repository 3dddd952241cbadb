#pragma once

#include "core/channel_catalogue.h"

#include <QByteArrayView>

namespace skarvel {

// Channels 0..28 of a beacon frame (its AX.25 bytes) from the comma list of its text, into
// values. The channels are filled in order up to the first that cannot be: a field the list
// lacks, or a thermistor reading at either rail. How many were filled.
int FillBeaconChannels(QByteArrayView ax25, ChannelValues& values);

// The number at the start of a text after removing blanks ("1.5E2", "&H1F", "12V" gives 12).
double LeadingNumber(QByteArrayView text);

// Degrees C for a 12-bit thermistor divider reading.
double ThermistorCelsius(double x);

}  // namespace skarvel
