/*
 * Turns termination signals into a Qt signal. The handler writes the signal number as one byte
 * into one end of a socket pair, and a socket notifier on the other end wakes the UI thread. That
 * thread then reads the bytes and emits terminationRequested once for each. The pair and the
 * handlers are installed only when no pair exists yet.
 */
#include "platform/os/signals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::os {

namespace {

// Index 1 is written by the handler and index 0 is read on the UI thread; both hold -1 until the
// first instance is made.
int pipeFds[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // write may change errno, and the interrupted code could be in the middle of reading it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Async-signal-safe; a full pipe drops the byte, and the ones already queued suffice.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals &TerminationSignals::instance()
{
    static QPointer<TerminationSignals> self;
    if (!self)
        self = new TerminationSignals(QCoreApplication::instance());
    return *self;
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (pipeFds[0] < 0) {
        // The socket is non-blocking, so a full socket never stalls the handler, and the read loop
        // ends once the socket is drained.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0)
            qFatal("Cannot create the signal pipe");
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }
    auto *notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t count;
    // The loop reads until read fails on the empty non-blocking socket, so every queued byte is
    // emitted in one activation.
    while ((count = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(bytes[i]);
    }
}

} // namespace platform::os
