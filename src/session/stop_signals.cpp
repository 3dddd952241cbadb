#include "session/stop_signals.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace skarvel {

namespace {

struct StopSignal {
    int number;
    const char* name;
};

// SIGHUP ends a run too, as services expect: it comes when the terminal a station was started
// from closes. Nothing needs reopening on it: capture files are opened for every frame, and the
// JSON file is rotated with copytruncate.
constexpr StopSignal Handled[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// The handler may only write to a descriptor; the event loop reads it.
volatile std::sig_atomic_t signalWriteFd = -1;

void OnSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd, &byte, 1);
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0)
        return;
    signalWriteFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes after its first signal: a second one ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const StopSignal& handled : Handled)
        ::sigaction(handled.number, &action, nullptr);
}

StopSignals::~StopSignals()
{
    for (const StopSignal& handled : Handled)
        std::signal(handled.number, SIG_DFL);
    signalWriteFd = -1;
    delete notifier_;
    for (const int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StopSignals::OnReadable()
{
    char byte = 0;
    if (::read(fds_[1], &byte, 1) != 1)
        return;
    for (const StopSignal& handled : Handled) {
        if (handled.number == byte)
            emit Received(QString::fromLatin1(handled.name));
    }
}

}  // namespace skarvel
