#pragma once

// An outgoing message and its RFC 5322 / MIME form: "X-Mailer: Mirobel 1.15", RFC 2047 words
// for non-ASCII header text, a quoted-printable UTF-8 text/plain body, and each attachment in
// base64 under its base name in a multipart/mixed, read from disk while the message is written.

#include <QString>
#include <QStringList>

class QFileDevice;

namespace platform::net {

struct OutgoingMail
{
    QString fromName;    // the sender's display name
    QString fromAddress; // the sender's address (envelope and header)
    QStringList to;      // one recipient address an entry; empty entries are skipped
    QString subject;
    QString body;            // plain text; any line-end convention
    QStringList attachments; // full paths of the files to attach; empty entries are skipped
};

enum class OutgoingProblem
{
    None,
    HeaderIncomplete,   // no sender address or no recipient
    UnsafeValue,        // a value that would inject header lines or commands
    AttachmentNotFound, // a listed file that is missing or not a regular file
    CannotWrite,        // the message could not be written out
};

struct OutgoingCheck
{
    OutgoingProblem problem = OutgoingProblem::None;
    QString text; // why, for the user; empty when there is no problem

    bool ok() const { return problem == OutgoingProblem::None; }
};

// The recipients of the message: the `to` entries, trimmed, without empty ones.
QStringList outgoingRecipients(const OutgoingMail &mail);

// What refuses a message before anything is sent: HeaderIncomplete, or UnsafeValue for a CR
// or LF in a recipient, the sender's name or address, or the subject, and for '<', '>' or a
// space in an address. Attachments are checked when the message is written.
OutgoingCheck checkOutgoing(const OutgoingMail &mail);

// Writes the whole message to `out` (open for writing) with CR LF line ends, after
// checkOutgoing(). An empty body is sent as one line holding a single space.
OutgoingCheck writeOutgoing(const OutgoingMail &mail, QFileDevice &out);

// The header value "X-Mailer" carries.
inline constexpr char MailerName[] = "Mirobel 1.15";

} // namespace platform::net
