#pragma once

// Registered window messages broadcast to every program of the session: a message is known by
// its name; each program registers the names it uses and gets a number for each (the same
// number for the same name within the program). Posting a number sends a signal carrying the
// name on the D-Bus session bus; every program that registered that name receives it on its
// UI thread as its own number. Without a session bus posting does nothing.

#include <QHash>
#include <QObject>
#include <QString>

namespace platform::os {

class Broadcast : public QObject
{
    Q_OBJECT

public:
    static Broadcast &instance();

    // Numbers start at 0xC000, as registered window messages do; names ignore case.
    unsigned registerMessage(const QString &name);
    QString messageName(unsigned message) const; // empty for a number not registered

    // Posts the registered message to every program that registered its name (this one too).
    // Returns whether it went out; an unknown number or no session bus sends nothing.
    bool post(unsigned message);

signals:
    void received(unsigned message);

private slots:
    void onBusSignal(const QString &name);

private:
    Broadcast() = default;
    bool listen();

    QHash<QString, unsigned> numbers_; // case-folded name -> number
    QHash<unsigned, QString> names_;
    bool listening_ = false;
};

// The system's two calls, over Broadcast::instance().
unsigned registerWindowMessage(const QString &name);
bool postBroadcastMessage(unsigned message);

} // namespace platform::os
