/*
 * Prints each catalogue channel as index, caption and unit, tab-separated, one per line.
 */
#include "core/channel_catalogue.h"

#include <QTextStream>

int main()
{
    QTextStream out(stdout);
    for (int i = 0; i < skarvel::ChannelCount; ++i)
        out << i << '\t' << skarvel::ChannelCaption(i) << '\t' << skarvel::ChannelUnit(i) << '\n';
    return 0;
}
