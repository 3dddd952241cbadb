#pragma once

#include <QAbstractSocket>
#include <QStringView>

#include <array>

namespace skarvel {

struct StateColour {
    int red;
    int green;
    int blue;
};

struct SocketStateLook {
    QStringView text;
    StateColour colour;
};

// The state numbers of the status label; 3 and 5 are in the table, but a Qt socket never
// reports them.
enum StateNumber {
    StateClosed = 0,
    StateOpen = 1,
    StateListening = 2,
    StateResolvingHost = 4,
    StateConnecting = 6,
    StateConnected = 7,
    StatePeerClosing = 8,
    StateError = 9,
};

inline constexpr StateColour LightGrey{192, 192, 192};
inline constexpr StateColour Yellow{255, 255, 0};
inline constexpr StateColour Green{0, 255, 0};
inline constexpr StateColour Red{255, 0, 0};

inline constexpr std::array<SocketStateLook, 10> SocketStateLooks{{
    {u"Closed", LightGrey},
    {u"Open", Yellow},
    {u"Listening", Yellow},
    {u"Connection pending", Yellow},
    {u"Resolving host", Yellow},
    {u"Host resolved", Yellow},
    {u"Connecting", Yellow},
    {u"Connected", Green},
    {u"Peer is closing the connection", Yellow},
    {u"Error", Red},
}};

// Why the socket stands unconnected, which QAbstractSocket itself does not remember.
enum class LinkEnd { None, PeerClosed, Failed };

// The number shown for the socket's own state; an unconnected socket shows how it got there.
int SocketStateNumber(QAbstractSocket::SocketState state, LinkEnd end);

}  // namespace skarvel
