#pragma once

// An SMTP client (RFC 5321) without login: EHLO (HELO when the server does not know it) with
// this machine's name, then one message at a time: MAIL, RCPT for each recipient, DATA. The
// message is written to a temporary file first and streamed from there, so attachments never
// sit whole in memory.

#include "platform/net/mailclient.h"
#include "platform/net/mailreply.h"
#include "platform/net/outgoingmail.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class QTemporaryFile;

namespace platform::net {

// Message bytes as DATA carries them: every line ended by CR LF (a bare CR or LF becomes one),
// a "." at the start of a line doubled, and the closing "." line.
class SmtpDataEncoder
{
public:
    QByteArray encode(QByteArrayView bytes);
    // Ends an unfinished last line and adds the "." line.
    QByteArray finish();

private:
    bool m_lineStart = true;
    bool m_afterCr = false;
};

class SmtpClient : public MailClient
{
    Q_OBJECT

public:
    explicit SmtpClient(QObject *parent = nullptr);
    ~SmtpClient() override;

    // The name EHLO and HELO give: this machine's host name unless set.
    QString localName() const { return m_localName; }
    void setLocalName(const QString &name);

    // Sends one message: sent(). A message the checks refuse gives headerIncomplete() or
    // attachmentNotFound() where that is why, then failed(); one the server refuses gives
    // failure() and failed(), the session staying open for the next message.
    void send(const OutgoingMail &mail);

signals:
    void sent();
    void headerIncomplete();
    void attachmentNotFound();

protected:
    void sessionStarted() override;
    void bytesArrived() override;
    void bytesWritten() override;
    void sessionEnded() override;
    QString serverName() const override;

private:
    enum class Step
    {
        None,
        Greeting,
        Ehlo,
        Helo,
        Mail,
        Rcpt,
        Data,
        Body,
        EndOfData
    };

    void send(Step step, const QByteArray &command);
    void replyRead(const SmtpReply &reply);
    void refuse(const QString &what, const SmtpReply &reply);
    void pump();

    QString m_localName;
    SmtpReplyReader m_reader;
    Step m_step = Step::None;
    int m_skipReplies = 0; // replies to RSET still to come
    QStringList m_recipients;
    int m_nextRecipient = 0;
    std::unique_ptr<QTemporaryFile> m_message;
    SmtpDataEncoder m_encoder;
};

} // namespace platform::net
