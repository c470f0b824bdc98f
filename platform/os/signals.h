#pragma once

// SIGTERM, SIGINT and SIGHUP turned into a Qt signal on the UI thread (self-pipe and socket
// notifier), so that a request to end runs the program's ordinary close sequence.

#include <QObject>

class QWidget;

namespace platform::os {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // The process-wide instance. The first call installs the handlers; it must come from the
    // UI thread after the application object exists.
    static TerminationSignals &instance();

signals:
    // Emitted on the UI thread, once for each signal received.
    void terminationRequested(int signalNumber);

private:
    explicit TerminationSignals(QObject *parent);
    void readPipe();
};

// On a termination signal: close the window (its close handler runs) and, once it has
// closed, quit the event loop with exit code 0. A close the window refuses keeps the program
// running.
void closeOnTermination(QWidget *window);

} // namespace platform::os
