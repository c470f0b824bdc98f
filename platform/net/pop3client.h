#pragma once

// A POP3 client (RFC 1939) for one maildrop: USER and PASS, the message count from STAT when
// the session opens, then one request at a time: retrieve, delete, the summary of a message.
// The messages come as raw RFC 5322 bytes; turning them into rows is the MIME layer's job.

#include "platform/net/mailclient.h"
#include "platform/net/mailreply.h"

#include <QByteArray>
#include <QSet>

namespace platform::net {

class Pop3Client : public MailClient
{
    Q_OBJECT

public:
    explicit Pop3Client(QObject *parent = nullptr);
    ~Pop3Client() override;

    QString userId() const { return m_user; }
    void setUserId(const QString &user) { m_user = user; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }

    // The count STAT gave when the session opened (0 when not connected). Messages are numbered
    // 1 to messageCount() for the whole session; deleting one leaves the others' numbers.
    int messageCount() const { return m_count; }
    // Whether this session has marked message n for deletion (the server refuses it from then
    // on, and deletes it at QUIT).
    bool isDeleted(int message) const { return m_deleted.contains(message); }

    // RETR n: retrieved(n, message) with the message's bytes, dot-unstuffed, lines ended by
    // CR LF; a refusal or a message over MaxMessageSize gives failed().
    void retrieve(int message);
    // DELE n: removed(n); a refusal gives failure() and failed(), the session staying open.
    void remove(int message);
    // TOP n 0, then LIST n: summaryReady(n, header block, size in bytes).
    void summarize(int message);

signals:
    void retrieved(int message, const QByteArray &bytes);
    void removed(int message);
    void summaryReady(int message, const QByteArray &header, qint64 size);

protected:
    void sessionStarted() override;
    void bytesArrived() override;
    void sessionEnded() override;
    QString serverName() const override;

private:
    enum class Step
    {
        None,
        Greeting,
        User,
        Pass,
        Stat,
        Retr,
        Dele,
        Top,
        List
    };

    void send(Step step, const QByteArray &command, bool multiLine = false);
    bool startRequest(int message);
    void replyRead(Pop3Reply reply);

    QString m_user;
    QString m_password;
    Pop3ReplyReader m_reader;
    Step m_step = Step::None;
    int m_count = 0;
    int m_message = 0;   // the message of the request running
    QByteArray m_header; // TOP's block while LIST is asked
    QSet<int> m_deleted;
};

} // namespace platform::net
