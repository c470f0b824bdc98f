/*
 * Runs an SMTP session as a step machine. sessionStarted expects the greeting, and bytesArrived
 * hands each complete reply to replyRead, which checks the reply class for the current step and
 * sends the next command. send() writes the whole message to a temporary file. After a 3xx reply
 * to DATA, pump streams that file through SmtpDataEncoder whenever the socket drains, and the
 * reply to the closing "." ends the request. A refused step sends RSET, and its reply is counted
 * so that it can be skipped.
 */
#include "platform/net/smtpclient.h"

#include <QPointer>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTemporaryFile>

namespace platform::net {

namespace {

// How much of the message may wait in the socket's buffer, and how much is read at a time.
constexpr qint64 WriteAhead = qint64(256) * 1024;
// pump stops reading once WriteAhead bytes are queued, so at most that plus one encoded chunk
// waits in the socket.
constexpr qint64 ChunkSize = qint64(64) * 1024;

// A host name fit for EHLO: letters, digits, '-' and '.'; "localhost" when nothing is left.
QString cleanHostName(const QString &name)
{
    QString clean;
    // Only ASCII letters and digits pass, since isLetterOrNumber alone would accept "é". For
    // example, "my_pc.lan" gives "mypc.lan".
    for (QChar c : name)
        if ((c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'.')
            clean += c;
    return clean.isEmpty() ? QStringLiteral("localhost") : clean;
}

QString replyText(const SmtpReply &reply)
{
    return QStringLiteral("%1 %2")
        .arg(reply.code)
        .arg(quoteServer(reply.lines.isEmpty() ? QByteArray() : reply.lines.constFirst()));
}

} // namespace

// The state carries across calls, so a CR that ends one chunk and the LF that starts the next give
// a single CR LF. For example, "a\r\n.b\n" gives "a\r\n..b\r\n", and "\n\r" gives two line ends.
QByteArray SmtpDataEncoder::encode(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32 + 4);
    for (char c : bytes) {
        if (c == '\n' && m_afterCr) { // the LF of a CR LF already written
            m_afterCr = false;
            continue;
        }
        m_afterCr = false;
        if (c == '\r' || c == '\n') {
            out.append("\r\n", 2);
            m_afterCr = c == '\r';
            m_lineStart = true;
            continue;
        }
        if (m_lineStart && c == '.')
            out.append('.');
        m_lineStart = false;
        out.append(c);
    }
    return out;
}

// An empty message gives just ".\r\n". The reset lets the same encoder start another message.
QByteArray SmtpDataEncoder::finish()
{
    QByteArray out = m_lineStart ? QByteArray() : QByteArray("\r\n");
    out.append(".\r\n");
    m_lineStart = true;
    m_afterCr = false;
    return out;
}

SmtpClient::SmtpClient(QObject *parent)
    : MailClient(25, parent), m_localName(cleanHostName(QSysInfo::machineHostName()))
{}

SmtpClient::~SmtpClient() = default;

void SmtpClient::setLocalName(const QString &name)
{
    m_localName = cleanHostName(name);
}

QString SmtpClient::serverName() const
{
    return QStringLiteral("SMTP server %1").arg(host());
}

void SmtpClient::send(Step step, const QByteArray &command)
{
    m_step = step;
    sendCommand(command);
}

void SmtpClient::sessionStarted()
{
    m_reader.clear();
    m_skipReplies = 0;
    m_step = Step::Greeting;
}

void SmtpClient::sessionEnded()
{
    m_step = Step::None;
    m_reader.clear();
    m_skipReplies = 0;
    m_recipients.clear();
    m_message.reset();
}

void SmtpClient::send(const OutgoingMail &mail)
{
    if (!beginRequest())
        return;
    // The message is complete on disk before MAIL is sent, so a failed check never reaches the
    // server.
    auto file = std::make_unique<QTemporaryFile>();
    OutgoingCheck check;
    if (!file->open())
        check = {OutgoingProblem::CannotWrite,
                 QStringLiteral("Cannot write the message: %1").arg(file->errorString())};
    else
        check = writeOutgoing(mail, *file);
    if (!check.ok()) {
        endRequest();
        // Posted, as every other end of a request is.
        const OutgoingProblem problem = check.problem;
        QMetaObject::invokeMethod(
            this,
            [this, problem, text = check.text] {
                // A slot connected to headerIncomplete or attachmentNotFound may delete the
                // client; in that case failed() is not emitted.
                const QPointer<SmtpClient> self(this);
                if (problem == OutgoingProblem::HeaderIncomplete)
                    emit headerIncomplete();
                else if (problem == OutgoingProblem::AttachmentNotFound)
                    emit attachmentNotFound();
                if (self)
                    emit failed(text);
            },
            Qt::QueuedConnection);
        return;
    }
    m_message = std::move(file);
    m_recipients = outgoingRecipients(mail);
    m_nextRecipient = 0;
    send(Step::Mail, "MAIL FROM:<" + mail.fromAddress.trimmed().toUtf8() + ">");
}

void SmtpClient::bytesArrived()
{
    m_reader.append(takeBytes());
    const QPointer<SmtpClient> self(this);
    // Loops until no whole reply is buffered; replyRead or a signal it emits may delete this
    // client.
    while (self) {
        switch (m_reader.read()) {
        case ReadStatus::Pending:
            if (m_step != Step::None)
                startWait();
            return;
        case ReadStatus::Error:
            dropConnection(errorText(QStringLiteral("sent %1").arg(m_reader.error())));
            return;
        case ReadStatus::Ready: {
            const SmtpReply reply = m_reader.takeReply();
            // RSET replies arrive before the reply to any later command, so they are discarded
            // first.
            if (m_skipReplies > 0) {
                --m_skipReplies;
            } else if (m_step == Step::Body) {
                // A server that answers before the data is over will not read the rest.
                dropConnection(
                    errorText(QStringLiteral("refused the message: %1").arg(replyText(reply))));
                return;
            } else if (m_step != Step::None) {
                replyRead(reply);
            } // else: nobody asked, the reply is dropped
            break;
        }
        }
    }
}

void SmtpClient::bytesWritten()
{
    if (m_step == Step::Body)
        pump();
}

// When the buffer holds 200 KiB, one 64 KiB chunk is written and the loop ends. The next
// bytesWritten refills the buffer.
void SmtpClient::pump()
{
    QTcpSocket *out = socket();
    while (out->bytesToWrite() < WriteAhead) {
        const QByteArray chunk = m_message->read(ChunkSize);
        // An empty read before the end is a read error. At the end, the "." line is written and
        // the step waits for the final reply.
        if (chunk.isEmpty()) {
            if (!m_message->atEnd()) {
                dropConnection(errorText(QStringLiteral("cannot read the message being sent: %1")
                                             .arg(m_message->errorString())));
                return;
            }
            out->write(m_encoder.finish());
            m_message.reset();
            m_step = Step::EndOfData;
            break;
        }
        out->write(m_encoder.encode(chunk));
    }
    startWait();
}

void SmtpClient::refuse(const QString &what, const SmtpReply &reply)
{
    // Clear the transaction so the next message starts clean; its reply is not waited for.
    socket()->write("RSET\r\n");
    ++m_skipReplies;
    m_message.reset();
    refuseRequest(errorText(QStringLiteral("refused %1: %2").arg(what, replyText(reply))));
}

void SmtpClient::replyRead(const SmtpReply &reply)
{
    // Clearing the step means that a reply no command asked for is dropped. Each branch that goes
    // on sets a new step through send.
    const Step step = std::exchange(m_step, Step::None);
    const int kind = reply.code / 100;
    switch (step) {
    case Step::None:
    case Step::Body:
        return;
    case Step::Greeting:
    case Step::Ehlo:
    case Step::Helo:
        if (kind == 2) {
            if (step == Step::Greeting)
                send(Step::Ehlo, "EHLO " + m_localName.toLatin1());
            else
                sessionOpened();
        } else if (kind == 5 && step == Step::Ehlo) {
            send(Step::Helo, "HELO " + m_localName.toLatin1());
        } else if (kind == 5) {
            sessionRefused(
                errorText(QStringLiteral("refused the session: %1").arg(replyText(reply))));
        } else {
            dropConnection(errorText(QStringLiteral("cannot serve now: %1").arg(replyText(reply))));
        }
        return;
    case Step::Mail:
    case Step::Rcpt:
        if (kind != 2) {
            // m_nextRecipient already points past the RCPT just sent, so the value at -1 names the
            // refused recipient. With no recipients, the MAIL reply leads straight to DATA.
            refuse(step == Step::Mail ? QStringLiteral("the sender")
                                      : QStringLiteral("the recipient %1")
                                            .arg(m_recipients.value(m_nextRecipient - 1)),
                   reply);
        } else if (m_nextRecipient < m_recipients.size()) {
            send(Step::Rcpt, "RCPT TO:<" + m_recipients.at(m_nextRecipient++).toUtf8() + ">");
        } else {
            send(Step::Data, "DATA");
        }
        return;
    case Step::Data:
        if (kind != 3) {
            refuse(QStringLiteral("the message"), reply);
            return;
        }
        m_step = Step::Body;
        m_encoder = {};
        // After writeOutgoing the file position sits at the end, so the file is read again from
        // the start.
        if (!m_message->seek(0)) {
            dropConnection(errorText(QStringLiteral("cannot read the message being sent: %1")
                                         .arg(m_message->errorString())));
            return;
        }
        pump();
        return;
    case Step::EndOfData:
        if (kind != 2) {
            refuse(QStringLiteral("the message"), reply);
            return;
        }
        endRequest();
        emit sent();
        return;
    }
}

} // namespace platform::net
