/*
 * Turns an OutgoingMail into a MIME message and writes it to a file. checkOutgoing refuses header
 * values holding line breaks or address-breaking characters, and a message without a sender or
 * recipient. writeOutgoing repeats that check and builds the GMime message: its header fields, a
 * text body and, when files are listed, a multipart/mixed of body and attachments. It then
 * serializes the message with CR LF line ends to a duplicate of the file's descriptor. Attachment
 * files are opened while the tree is built and read only during that final write.
 */
#include "platform/net/gmimeptr.h"

#include "platform/net/outgoingmail.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSysInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::net {

namespace {

bool holdsLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool unsafeAddress(const QString &address)
{
    // Angle brackets and blanks are refused besides line breaks, because an address is written
    // between < and > and into commands, and any of them could end it early.
    return holdsLineBreak(address) || address.contains(u'<') || address.contains(u'>') ||
           address.contains(u' ') || address.contains(u'\t');
}

QStringList nonEmpty(const QStringList &entries, bool trim)
{
    QStringList kept;
    for (const QString &entry : entries) {
        // Recipients are trimmed; attachment paths are kept exactly as given, since spaces at a
        // path's ends belong to the name.
        const QString value = trim ? entry.trimmed() : entry;
        if (!value.isEmpty())
            kept.append(value);
    }
    return kept;
}

OutgoingCheck problem(OutgoingProblem kind, const QString &text)
{
    return {kind, text};
}

// The part of one attachment, its file opened now and read while the message is written.
gmime::Ptr<GMimePart> attachmentPart(const QString &path, OutgoingCheck *check)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps open() from hanging on a FIFO, which the S_ISREG test then refuses along
    // with directories and devices.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st
    {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Closed here only on failure; on success the descriptor passes to the stream below.
        if (fd >= 0)
            ::close(fd);
        *check = problem(OutgoingProblem::AttachmentNotFound,
                         QStringLiteral("Attachment not found: %1").arg(path));
        return nullptr;
    }
    // The type comes from the file name's extension alone: report.pdf gives "application" and
    // "pdf", and a name without a slash falls back to application/octet-stream.
    const QByteArray type =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    const qsizetype slash = type.indexOf('/');
    auto part = gmime::adopt(
        g_mime_part_new_with_type(slash > 0 ? type.left(slash).constData() : "application",
                                  slash > 0 ? type.mid(slash + 1).constData() : "octet-stream"));
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    g_mime_part_set_filename(part.get(), name.constData());
    // Non-ASCII names go out as UTF-8 rather than the narrowest charset that holds them.
    if (GMimeContentDisposition *d =
            g_mime_object_get_content_disposition(GMIME_OBJECT(part.get())))
        if (GMimeParam *p = g_mime_param_list_get_parameter(
                g_mime_content_disposition_get_parameters(d), "filename"))
            g_mime_param_set_charset(p, "utf-8");
    if (GMimeParam *p = g_mime_param_list_get_parameter(
            g_mime_content_type_get_parameters(
                g_mime_object_get_content_type(GMIME_OBJECT(part.get()))),
            "name"))
        g_mime_param_set_charset(p, "utf-8");
    auto stream = gmime::adopt(g_mime_stream_fs_new(fd)); // owns fd from here
    auto content = gmime::adopt(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    // Base64 for every attachment, whatever its type, so binary content passes a 7-bit transfer
    // unchanged.
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

gmime::Ptr<GMimeTextPart> bodyPart(const QString &body)
{
    QString text = body;
    // Line ends become LF first, so the DOS newline format set in writeOutgoing turns each into
    // exactly one CR LF: "a" CR LF "b" CR "c" becomes three LF-separated lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        text = QStringLiteral(" ");
    auto part = gmime::adopt(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(part.get(), text.toUtf8().constData());
    g_mime_text_part_set_charset(part.get(), "utf-8");
    // Quoted-printable keeps 8-bit UTF-8 and long lines within the limits of the transfer.
    g_mime_part_set_content_encoding(GMIME_PART(part.get()),
                                     GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return part;
}

QByteArray domainForIds()
{
    QByteArray name = QSysInfo::machineHostName().toLatin1();
    // An empty host name would leave the Message-ID without a domain, so localhost is used.
    return name.isEmpty() ? QByteArray("localhost") : name;
}

} // namespace

QStringList outgoingRecipients(const OutgoingMail &mail)
{
    return nonEmpty(mail.to, true);
}

OutgoingCheck checkOutgoing(const OutgoingMail &mail)
{
    const QStringList recipients = outgoingRecipients(mail);
    // Unsafe values are checked before completeness, so a message with no recipient but a line
    // break in its subject reports UnsafeValue.
    for (const QString &to : recipients)
        if (unsafeAddress(to))
            return problem(OutgoingProblem::UnsafeValue,
                           QStringLiteral("The recipient \"%1\" is not a plain address")
                               .arg(QString(to).replace(u'\r', u' ').replace(u'\n', u' ')));
    // An empty sender address is left to the HeaderIncomplete test below.
    if (!mail.fromAddress.trimmed().isEmpty() && unsafeAddress(mail.fromAddress.trimmed()))
        return problem(OutgoingProblem::UnsafeValue,
                       QStringLiteral("The sender address is not a plain address"));
    if (holdsLineBreak(mail.fromName))
        return problem(OutgoingProblem::UnsafeValue,
                       QStringLiteral("The sender name holds a line break"));
    if (holdsLineBreak(mail.subject))
        return problem(OutgoingProblem::UnsafeValue,
                       QStringLiteral("The subject holds a line break"));
    if (mail.fromAddress.trimmed().isEmpty() || recipients.isEmpty())
        return problem(OutgoingProblem::HeaderIncomplete,
                       QStringLiteral("The message has no sender address or no recipient"));
    return {};
}

OutgoingCheck writeOutgoing(const OutgoingMail &mail, QFileDevice &out)
{
    // Checked again so nothing is built or written for a refused message.
    OutgoingCheck check = checkOutgoing(mail);
    if (!check.ok())
        return check;
    gmime::ensureInitialised();

    auto message = gmime::adopt(g_mime_message_new(TRUE));
    GMimeObject *top = GMIME_OBJECT(message.get());
    const QByteArray fromAddress = mail.fromAddress.trimmed().toUtf8();
    const QString fromName = mail.fromName.trimmed();
    InternetAddress *from =
        internet_address_mailbox_new(fromName.isEmpty() || fromName == mail.fromAddress.trimmed()
                                         ? nullptr
                                         : fromName.toUtf8().constData(),
                                     fromAddress.constData());
    internet_address_set_charset(from, "utf-8");
    internet_address_list_add(g_mime_message_get_from(message.get()), from);
    g_object_unref(from);
    for (const QString &to : outgoingRecipients(mail))
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr,
                                   to.toUtf8().constData());
    g_mime_message_set_subject(message.get(), mail.subject.toUtf8().constData(), "utf-8");
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    const gmime::String id(g_mime_utils_generate_message_id(domainForIds().constData()));
    g_mime_message_set_message_id(message.get(), id.get());
    g_mime_object_set_header(top, "X-Mailer", MailerName, nullptr);

    auto body = bodyPart(mail.body);
    const QStringList files = nonEmpty(mail.attachments, false);
    if (files.isEmpty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
    } else {
        auto mixed = gmime::adopt(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
        for (const QString &path : files) {
            // A missing attachment ends the write before anything reaches out, with check holding
            // the AttachmentNotFound text.
            auto part = attachmentPart(path, &check);
            if (!part)
                return check;
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    const gmime::FormatOptions options(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    // A duplicate is handed over because the GMime fs stream closes the descriptor it owns when
    // freed, and out keeps its own handle. A device without a handle gives -1 and CannotWrite.
    const int fd = out.handle() >= 0 ? ::dup(out.handle()) : -1;
    if (fd < 0)
        return problem(OutgoingProblem::CannotWrite,
                       QStringLiteral("Cannot write the message: %1").arg(out.errorString()));
    auto stream = gmime::adopt(g_mime_stream_fs_new(fd));
    // The flush makes a write error that appears only at the end fail too; errno is read right
    // after the failing call.
    if (g_mime_object_write_to_stream(top, options.get(), stream.get()) < 0 ||
        g_mime_stream_flush(stream.get()) != 0)
        return problem(OutgoingProblem::CannotWrite,
                       QStringLiteral("Cannot write the message: %1")
                           .arg(QString::fromLocal8Bit(strerror(errno))));
    return {};
}

} // namespace platform::net
