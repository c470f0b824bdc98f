/*
 * Runs a POP3 session as a chain of steps. Each command records in m_step which reply it awaits
 * and tells the reader whether a data block follows. bytesArrived feeds the reader, and replyRead
 * acts on each whole reply by the step it answers, often sending the next command. Login goes
 * greeting, USER, PASS, STAT, then sessionOpened(); afterwards each request runs alone between
 * beginRequest() and endRequest(), and TOP is followed by LIST. The count, running message, saved
 * header and deleted set last until sessionEnded() clears them.
 */
#include "platform/net/pop3client.h"

#include <QPointer>

namespace platform::net {

namespace {

bool holdsLineBreak(const QString &text)
{
    // A NUL counts here as well as CR and LF.
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

Pop3Client::Pop3Client(QObject *parent) : MailClient(110, parent) {}

Pop3Client::~Pop3Client() = default;

QString Pop3Client::serverName() const
{
    return QStringLiteral("POP3 server %1").arg(host());
}

void Pop3Client::send(Step step, const QByteArray &command, bool multiLine)
{
    m_step = step;
    // The reader learns the reply's form before the command goes out.
    m_reader.expect(multiLine);
    sendCommand(command);
}

void Pop3Client::sessionStarted()
{
    m_step = Step::Greeting;
    m_reader.clear();
    m_reader.expect(false);
}

void Pop3Client::sessionEnded()
{
    m_step = Step::None;
    m_reader.clear();
    m_count = 0;
    m_message = 0;
    m_header.clear();
    m_deleted.clear();
}

bool Pop3Client::startRequest(int message)
{
    // Numbers are checked against STAT's count only on an idle open session, otherwise
    // beginRequest() decides. With 3 messages, retrieve(4) fails at once.
    if (isConnected() && !isBusy() && (message < 1 || message > m_count)) {
        postFailure(errorText(QStringLiteral("there is no message %1").arg(message)));
        return false;
    }
    if (!beginRequest())
        return false;
    m_message = message;
    return true;
}

void Pop3Client::retrieve(int message)
{
    if (startRequest(message))
        send(Step::Retr, "RETR " + QByteArray::number(message), true);
}

void Pop3Client::remove(int message)
{
    if (startRequest(message))
        send(Step::Dele, "DELE " + QByteArray::number(message));
}

void Pop3Client::summarize(int message)
{
    if (startRequest(message))
        send(Step::Top, "TOP " + QByteArray::number(message) + " 0", true);
}

void Pop3Client::bytesArrived()
{
    if (m_step == Step::None) {
        takeBytes(); // not asked for
        return;
    }
    m_reader.append(takeBytes());
    // replyRead emits signals whose slots may destroy this client; the pointer then turns null and
    // the loop stops touching members.
    const QPointer<Pop3Client> self(this);
    // Several replies may already be buffered and replyRead may send the next command, so reading
    // goes on while a step is awaited.
    while (self && m_step != Step::None) {
        switch (m_reader.read()) {
        case ReadStatus::Pending:
            startWait(); // the server is still talking: the wait starts again
            return;
        case ReadStatus::Error:
            dropConnection(errorText(QStringLiteral("sent %1").arg(m_reader.error())));
            return;
        case ReadStatus::Ready:
            replyRead(m_reader.takeReply());
            break;
        }
    }
}

void Pop3Client::replyRead(Pop3Reply reply)
{
    // Cleared first so a reply that sends no further command leaves the client idle and later
    // stray bytes are dropped.
    const Step step = std::exchange(m_step, Step::None);
    const QString said = quoteServer(reply.text);
    switch (step) {
    case Step::None:
        return;
    case Step::Greeting:
        if (!reply.ok) {
            sessionRefused(errorText(QStringLiteral("refused the connection: %1").arg(said)));
        } else if (holdsLineBreak(m_user) || holdsLineBreak(m_password)) {
            sessionRefused(
                errorText(QStringLiteral("the user name or password holds a line break")));
        } else {
            send(Step::User, "USER " + m_user.toUtf8());
        }
        return;
    case Step::User:
    case Step::Pass:
        if (!reply.ok)
            sessionRefused(errorText(QStringLiteral("refused the login: %1").arg(said)));
        else if (step == Step::User)
            send(Step::Pass, "PASS " + m_password.toUtf8());
        else
            send(Step::Stat, "STAT");
        return;
    case Step::Stat: {
        qint64 size = 0;
        // A bad STAT leaves the count at 0, so no message number passes startRequest.
        if (!reply.ok || !parseStat(reply.text, &m_count, &size)) {
            m_count = 0;
            dropConnection(errorText(QStringLiteral("sent a bad STAT reply \"%1\"").arg(said)));
            return;
        }
        sessionOpened();
        return;
    }
    case Step::Retr:
        if (!reply.ok) {
            endRequest();
            emit failed(
                errorText(QStringLiteral("refused message %1: %2").arg(m_message).arg(said)));
            return;
        }
        // endRequest() comes before the signal so a slot can start the next request at once.
        endRequest();
        emit retrieved(m_message, reply.data);
        return;
    case Step::Dele:
        if (!reply.ok) {
            refuseRequest(errorText(
                QStringLiteral("refused to delete message %1: %2").arg(m_message).arg(said)));
            return;
        }
        m_deleted.insert(m_message);
        endRequest();
        emit removed(m_message);
        return;
    case Step::Top:
        if (!reply.ok) {
            endRequest();
            emit failed(errorText(
                QStringLiteral("refused the header of message %1: %2").arg(m_message).arg(said)));
            return;
        }
        // The header is kept while LIST asks for the size.
        m_header = std::move(reply.data);
        send(Step::List, "LIST " + QByteArray::number(m_message));
        return;
    case Step::List: {
        qint64 size = 0;
        // LIST must name the same message; on a mismatch the kept header is dropped.
        if (!reply.ok || !parseListSize(reply.text, m_message, &size)) {
            endRequest();
            m_header.clear();
            emit failed(errorText(QStringLiteral("sent a bad LIST reply \"%1\"").arg(said)));
            return;
        }
        endRequest();
        emit summaryReady(m_message, std::exchange(m_header, {}), size);
        return;
    }
    }
}

} // namespace platform::net
