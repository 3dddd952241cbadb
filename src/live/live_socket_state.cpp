#include "live/live_socket_state.h"

namespace skarvel {

namespace {

// Indexed by QAbstractSocket::SocketState. Closing only follows our own close with data still
// to send, which a receive-only client never has; it is shown as the connection ending.
constexpr std::array<int, 7> NumberOfQtState{
    StateClosed,         // UnconnectedState
    StateResolvingHost,  // HostLookupState
    StateConnecting,     // ConnectingState
    StateConnected,      // ConnectedState
    StateOpen,           // BoundState
    StateListening,      // ListeningState
    StatePeerClosing,    // ClosingState
};

constexpr std::array<int, 3> NumberOfUnconnectedEnd{
    StateClosed,       // LinkEnd::None
    StatePeerClosing,  // LinkEnd::PeerClosed
    StateError,        // LinkEnd::Failed
};

}  // namespace

int SocketStateNumber(QAbstractSocket::SocketState state, LinkEnd end)
{
    if (state == QAbstractSocket::UnconnectedState)
        return NumberOfUnconnectedEnd[static_cast<std::size_t>(end)];
    return NumberOfQtState[static_cast<std::size_t>(state)];
}

}  // namespace skarvel
