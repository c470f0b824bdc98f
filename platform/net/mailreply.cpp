/*
 * Turns the byte stream of a POP3 or SMTP connection into whole replies. LineBuffer holds the
 * arrived bytes and hands out one line at a time. Each reader owns one LineBuffer, is fed through
 * append() and pulls lines in read(). read() returns Pending until a reply is complete, Ready once
 * it is, to be taken with takeReply(), or Error with an error() text that stays until clear().
 */
#include "platform/net/mailreply.h"

#include <limits>

namespace platform::net {

void LineBuffer::append(QByteArrayView bytes)
{
    // Drop what was handed out once it is at least half the buffer: each byte moves at most
    // once more, so a long message stays linear.
    if (m_start > 0 && m_start >= m_bytes.size() / 2) {
        // m_scanned counts from m_start, so it stays right after the handed-out bytes are removed;
        // views from next() point into m_bytes and do not survive this.
        m_bytes.remove(0, m_start);
        m_start = 0;
    }
    m_bytes.append(bytes);
}

LineBuffer::Result LineBuffer::next(QByteArrayView *line, qsizetype maxLength)
{
    // Resumes the LF search past bytes already known to hold none, so a line arriving in many
    // small pieces is not rescanned from its start.
    const qsizetype from = m_start + m_scanned;
    const qsizetype end = m_bytes.indexOf('\n', from);
    if (end < 0) {
        // Nothing is consumed: with maxLength 4096, 4097 pending bytes still give Pending, 4098
        // give TooLong, and the bytes stay buffered.
        m_scanned = m_bytes.size() - m_start;
        // A CR may still stand before the LF to come, so one byte more is allowed.
        return m_scanned > maxLength + 1 ? Result::TooLong : Result::Pending;
    }
    // For "+OK" CR LF at offset 0, end is 4 and the length 4, then 3 once the CR is dropped.
    qsizetype length = end - m_start;
    if (length > 0 && m_bytes.at(end - 1) == '\r')
        --length;
    if (length > maxLength)
        return Result::TooLong;
    *line = QByteArrayView(m_bytes.constData() + m_start, length);
    m_start = end + 1;
    m_scanned = 0;
    return Result::Line;
}

void LineBuffer::clear()
{
    m_bytes.clear();
    m_start = 0;
    m_scanned = 0;
}

QString quoteServer(QByteArrayView text)
{
    QString quoted;
    // Bytes outside 0x20 to 0x7e show as '?' whether char is signed or not, since a high byte
    // fails one test or the other.
    for (char c : text.first(std::min<qsizetype>(text.size(), 80)))
        quoted += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
    if (text.size() > 80)
        quoted += QStringLiteral("...");
    return quoted;
}

namespace {

QString tooLongLine()
{
    return QStringLiteral("a reply line longer than %1 bytes").arg(MaxReplyLine);
}

// "+OK" or "-ERR" at the start of a status line, with what follows its space.
bool splitStatus(QByteArrayView line, bool *ok, QByteArray *text)
{
    QByteArrayView rest;
    if (line.startsWith("+OK")) {
        *ok = true;
        rest = line.sliced(3);
    } else if (line.startsWith("-ERR")) {
        *ok = false;
        rest = line.sliced(4);
    } else {
        return false;
    }
    // The indicator must end the line or be followed by a space, so "+OKAY" is unreadable, while
    // "-ERR no such message" gives ok false and text "no such message".
    if (!rest.isEmpty() && rest.front() != ' ')
        return false;
    *text = rest.trimmed().toByteArray();
    return true;
}

bool parseNumber(QByteArrayView digits, qint64 *value)
{
    // At most 18 digits keep v below 10^18, inside qint64, so the loop cannot overflow; signs,
    // spaces and an empty field are refused.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    qint64 v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// The first `count` space-separated words of the text.
QList<QByteArrayView> words(QByteArrayView text, int count)
{
    QList<QByteArrayView> found;
    qsizetype i = 0;
    // Runs of spaces separate words; "2 320 extra" with count 2 gives "2" and "320", and a shorter
    // text gives fewer than count words.
    while (found.size() < count) {
        while (i < text.size() && text.at(i) == ' ')
            ++i;
        const qsizetype start = i;
        while (i < text.size() && text.at(i) != ' ')
            ++i;
        if (i == start)
            break;
        found.append(text.sliced(start, i - start));
    }
    return found;
}

} // namespace

void Pop3ReplyReader::expect(bool multiLine)
{
    // Bytes already buffered stay, so a reply that arrived before expect() is still read.
    m_multiLine = multiLine;
    m_inData = false;
    m_reply = {};
}

ReadStatus Pop3ReplyReader::read()
{
    if (!m_error.isEmpty())
        return ReadStatus::Error;
    QByteArrayView line;
    while (true) {
        // A single data line may run up to MaxMessageSize; the block as a whole is capped below.
        const qsizetype limit = m_inData ? MaxMessageSize : MaxReplyLine;
        switch (m_lines.next(&line, limit)) {
        case LineBuffer::Result::Pending:
            return ReadStatus::Pending;
        case LineBuffer::Result::TooLong:
            m_error = m_inData ? QStringLiteral("a message larger than %1 MB")
                                     .arg(MaxMessageSize / (qsizetype(1024) * 1024))
                               : tooLongLine();
            return ReadStatus::Error;
        case LineBuffer::Result::Line:
            break;
        }
        if (!m_inData) {
            if (!splitStatus(line, &m_reply.ok, &m_reply.text)) {
                m_error = QStringLiteral("an unreadable reply \"%1\"").arg(quoteServer(line));
                return ReadStatus::Error;
            }
            // A single-line reply, or "-ERR" to a multi-line command, ends with its status line;
            // only "+OK" opens a block.
            if (!(m_multiLine && m_reply.ok))
                return ReadStatus::Ready;
            m_inData = true;
            continue;
        }
        if (line == ".") {
            m_inData = false;
            return ReadStatus::Ready;
        }
        // "..x" becomes ".x"; the lone terminating dot was caught just above.
        if (line.startsWith('.'))
            line = line.sliced(1);
        // Counts the CR LF added below, so data never exceeds MaxMessageSize bytes.
        if (m_reply.data.size() + line.size() + 2 > MaxMessageSize) {
            m_error = QStringLiteral("a message larger than %1 MB")
                          .arg(MaxMessageSize / (qsizetype(1024) * 1024));
            return ReadStatus::Error;
        }
        m_reply.data.append(line);
        m_reply.data.append("\r\n", 2);
    }
}

Pop3Reply Pop3ReplyReader::takeReply()
{
    Pop3Reply reply = std::move(m_reply);
    m_reply = {};
    return reply;
}

void Pop3ReplyReader::clear()
{
    m_lines.clear();
    m_multiLine = m_inData = false;
    m_reply = {};
    m_error.clear();
}

ReadStatus SmtpReplyReader::read()
{
    if (!m_error.isEmpty())
        return ReadStatus::Error;
    QByteArrayView line;
    while (true) {
        switch (m_lines.next(&line, MaxReplyLine)) {
        case LineBuffer::Result::Pending:
            return ReadStatus::Pending;
        case LineBuffer::Result::TooLong:
            m_error = tooLongLine();
            return ReadStatus::Error;
        case LineBuffer::Result::Line:
            break;
        }
        const auto digit = [&](qsizetype i, char low, char high) {
            return line.size() > i && line.at(i) >= low && line.at(i) <= high;
        };
        // A code of 200 to 599, then the end of the line, a space for the last line, or a hyphen
        // when more lines follow.
        const bool wellFormed = digit(0, '2', '5') && digit(1, '0', '9') && digit(2, '0', '9') &&
                                (line.size() == 3 || line.at(3) == ' ' || line.at(3) == '-');
        const int code = wellFormed ? line.first(3).toInt() : 0;
        // Continuation lines must repeat the first line's code: "250-A" then "251 B" is
        // unreadable. This relies on takeReply() having emptied m_reply.lines.
        if (!wellFormed || (!m_reply.lines.isEmpty() && code != m_reply.code)) {
            m_error = QStringLiteral("an unreadable reply \"%1\"").arg(quoteServer(line));
            return ReadStatus::Error;
        }
        // Checked before appending, so at most MaxReplyLines lines are kept.
        if (m_reply.lines.size() >= MaxReplyLines) {
            m_error = QStringLiteral("a reply of more than %1 lines").arg(MaxReplyLines);
            return ReadStatus::Error;
        }
        m_reply.code = code;
        m_reply.lines.append(line.size() > 4 ? line.sliced(4).toByteArray() : QByteArray());
        // "250-PIPELINING" loops for the next line; "250 OK" then completes a two-line reply with
        // code 250.
        if (line.size() == 3 || line.at(3) == ' ')
            return ReadStatus::Ready;
    }
}

SmtpReply SmtpReplyReader::takeReply()
{
    SmtpReply reply = std::move(m_reply);
    m_reply = {};
    return reply;
}

void SmtpReplyReader::clear()
{
    m_lines.clear();
    m_reply = {};
    m_error.clear();
}

bool parseStat(QByteArrayView text, int *count, qint64 *size)
{
    const QList<QByteArrayView> w = words(text, 2);
    qint64 n = 0, s = 0;
    // The cap on n also makes the int conversion below exact.
    if (w.size() < 2 || !parseNumber(w[0], &n) || !parseNumber(w[1], &s) || n > MaxMessageCount)
        return false;
    *count = int(n);
    *size = s;
    return true;
}

bool parseListSize(QByteArrayView text, int message, qint64 *size)
{
    const QList<QByteArrayView> w = words(text, 2);
    qint64 n = 0, s = 0;
    // For message 3, "3 1200" gives 1200, while "4 1200" is refused.
    if (w.size() < 2 || !parseNumber(w[0], &n) || n != message || !parseNumber(w[1], &s))
        return false;
    *size = s;
    return true;
}

} // namespace platform::net
