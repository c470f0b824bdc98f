#pragma once

// SIGTERM, SIGINT and SIGHUP turned into a Qt signal on the UI thread (self-pipe and socket
// notifier), so that a request to end runs the program's ordinary close sequence
// (platform::ui::closeOnTermination).

#include <QObject>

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

} // namespace platform::os
