#pragma once

// Readers of what a POP3 or SMTP server sends: bytes go in as they arrive, whole replies come
// out. Everything a server sends is capped, so a broken or hostile server ends the dialogue
// with a clear error instead of filling memory or leaving the client waiting for ever.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace platform::net {

// The longest reply line accepted (status and SMTP reply lines; the RFCs allow 512 bytes).
inline constexpr qsizetype MaxReplyLine = 4096;
// The largest message, or header block of a summary, accepted from a POP3 server.
inline constexpr qsizetype MaxMessageSize = qsizetype(64) * 1024 * 1024;
// The most messages a maildrop may report.
inline constexpr int MaxMessageCount = 1000000;
// The most lines of one SMTP reply.
inline constexpr int MaxReplyLines = 256;

enum class ReadStatus
{
    Pending,
    Ready,
    Error
};

// Lines out of a byte stream. A line ends at LF; a CR right before it is dropped.
class LineBuffer
{
public:
    enum class Result
    {
        Line,
        Pending,
        TooLong
    };

    void append(QByteArrayView bytes);
    // The next whole line, without its end, in *line (valid until the next append or clear).
    // TooLong when the line goes on past maxLength bytes.
    Result next(QByteArrayView *line, qsizetype maxLength);
    void clear();

private:
    QByteArray m_bytes;
    qsizetype m_start = 0;   // first byte not yet handed out
    qsizetype m_scanned = 0; // bytes from m_start known to hold no LF
};

// A POP3 reply: its status line and, for a multi-line reply, the data block.
struct Pop3Reply
{
    bool ok = false; // "+OK" rather than "-ERR"
    QByteArray text; // the status line after its indicator
    QByteArray data; // the block's lines, dot-unstuffed, each ended by CR LF
};

class Pop3ReplyReader
{
public:
    // What comes next: one status line, or (multiLine) a status line that after "+OK" opens a
    // block of lines ended by a line holding a single ".".
    void expect(bool multiLine);
    void append(QByteArrayView bytes) { m_lines.append(bytes); }
    ReadStatus read();
    // The reply once read() gave Ready; the reader is then ready for expect().
    Pop3Reply takeReply();
    QString error() const { return m_error; }
    void clear();

private:
    LineBuffer m_lines;
    bool m_multiLine = false;
    bool m_inData = false;
    Pop3Reply m_reply;
    QString m_error;
};

// An SMTP reply: its three-digit code and the text of each line.
struct SmtpReply
{
    int code = 0;
    QList<QByteArray> lines;
};

class SmtpReplyReader
{
public:
    void append(QByteArrayView bytes) { m_lines.append(bytes); }
    ReadStatus read();
    SmtpReply takeReply();
    QString error() const { return m_error; }
    void clear();

private:
    LineBuffer m_lines;
    SmtpReply m_reply;
    QString m_error;
};

// The count and size of a STAT reply's text ("2 320"); false unless both are well formed and
// the count is at most MaxMessageCount.
bool parseStat(QByteArrayView text, int *count, qint64 *size);
// The size in a "LIST n" reply's text ("n size"); false unless it names message n.
bool parseListSize(QByteArrayView text, int message, qint64 *size);

// A server's words made fit to quote in an error text: printable ASCII, at most 80 characters.
QString quoteServer(QByteArrayView text);

} // namespace platform::net
