#pragma once

// Real mail servers on loopback for tests and benchmarks, each started by the test itself in a
// temporary folder of its own and stopped when the object goes:
// - DovecotServer: POP3 with plain-text login for one user over a Maildir (dovecot -F -c
//   CONFIG, never the system service), run through setpriv as the unprivileged user "nobody"
//   when the tests run as root;
// - SmtpSink: aiosmtpd storing every message it accepts in a Maildir.
// Nothing here uses GoogleTest, so the benchmarks can use it too; start() says why it failed.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A loopback TCP port that nobody listened on a moment ago.
quint16 freePort();

class DovecotServer
{
public:
    explicit DovecotServer(const QString &user = QStringLiteral("alice"),
                           const QString &password = QStringLiteral("secret"));
    ~DovecotServer();
    DovecotServer(const DovecotServer &) = delete;
    DovecotServer &operator=(const DovecotServer &) = delete;

    bool start(QString *error);
    void stop();

    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

    // Puts a message into the maildrop after those already there (it is message n+1 of the
    // next session).
    bool deliver(const QByteArray &message);
    // The messages in the maildrop, in delivery order.
    QList<QByteArray> messages() const;

private:
    QString maildir() const { return m_dir.filePath(QStringLiteral("Maildir")); }

    QTemporaryDir m_dir;
    QString m_user;
    QString m_password;
    quint16 m_port = 0;
    int m_delivered = 0;
    QProcess m_process;
};

class SmtpSink
{
public:
    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    bool start(QString *error);
    quint16 port() const { return m_port; }
    // The files of the messages received so far, oldest first.
    QStringList messageFiles() const;

private:
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_process;
};

// Waits (running the event loop) until the server at 127.0.0.1:port greets with a line that
// starts with `greeting`.
bool waitForGreeting(quint16 port, const QByteArray &greeting, int timeoutMs);

} // namespace testsupport
