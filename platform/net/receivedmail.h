#pragma once

// A retrieved message read into what an Incoming row shows: the sender and subject decoded
// (RFC 2047) and unfolded, the body text, the header block as received, and every other part
// as an attachment to store. Broken MIME, bad base64 or an unknown charset still give what
// can be read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform::net {

class ReceivedMail
{
public:
    explicit ReceivedMail(const QByteArray &message);
    ~ReceivedMail();
    ReceivedMail(const ReceivedMail &) = delete;
    ReceivedMail &operator=(const ReceivedMail &) = delete;

    // "From" and "Subject": control characters (isControlCharacter) but TAB are spaces, the ends
    // trimmed.
    QString from() const;
    QString subject() const;
    // The first text/plain part that is not an attachment, else the first other text part,
    // in its charset; lines ended by CR LF. Empty when there is none.
    QString body() const;
    // The header block, from the first byte to the empty line that ends it.
    QByteArray head() const;
    // The header block as text: UTF-8 when it is, else the ANSI code page.
    QString headText() const;

    int attachmentCount() const;
    // The safe file name (safeAttachmentName) of the attachment; two may share one.
    QString attachmentName(int index) const;
    // The names the attachments get when stored in an empty folder: a repeated name numbered.
    QStringList storedNames() const;
    // The decoded size in bytes.
    qint64 attachmentSize(int index) const;
    // Writes the decoded content to the descriptor; false on a write error.
    bool writeAttachment(int index, int fd) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The values of an Incoming row.
struct MailRow
{
    QString from;
    QString subject;
    QString body;
    QString head;
    QStringList attachments; // the names of the files stored in the attachment folder
};

// Reads the message and stores its attachments in `folder`, each as a new file (numbered when
// the name is taken). A message without attachments needs no folder. On failure (a missing
// folder, a file that cannot be written) the files already made for it are removed, *error
// says why, and there is no row.
std::optional<MailRow> receiveMail(const QByteArray &message, const QString &folder,
                                   QString *error);

// Sender and subject of a header block (the summary of a message), read as from() and
// subject() read them.
struct HeaderSummary
{
    QString from;
    QString subject;
};
HeaderSummary summarizeHeader(const QByteArray &header);

} // namespace platform::net
