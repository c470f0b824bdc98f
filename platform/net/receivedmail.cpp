/*
 * Takes a received message apart for display and storage. ReceivedMail parses the raw bytes with
 * GMime and keeps them for reading headers. It walks the MIME tree into leaf parts: the first
 * inline text/plain leaf, else the first inline text leaf of any subtype, becomes the body, and
 * every other leaf an attachment named through safeAttachmentName. From and Subject are decoded
 * from the raw header block, the body by its charset with CR LF line ends. receiveMail turns a
 * message into a MailRow and stores its attachments, removing them all if one fails;
 * summarizeHeader reads a TOP block.
 */
#include "platform/net/gmimeptr.h"

#include "platform/net/receivedmail.h"

#include "platform/net/attachmentfiles.h"
#include "platform/os/codepage.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::net {

namespace {

// How deep multiparts are walked; anything below is not looked at.
constexpr int MaxDepth = 64;

// Bytes as text when no charset can be trusted: UTF-8 when they are, else the ANSI code page
// (which reads every byte).
QString fallbackText(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return platform::os::codepage::toUnicode(bytes);
}

QString textInCharset(QByteArrayView bytes, const char *charset)
{
    // A null or empty charset goes straight to the fallback.
    if (charset && *charset) {
        QStringDecoder decoder(charset);
        // Names Qt does not know are retried under GMime's iconv name for them.
        if (!decoder.isValid())
            if (const char *alias = g_mime_charset_iconv_name(charset))
                decoder = QStringDecoder(alias);
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            // Any byte invalid in the named charset discards the result, so mislabelled text is
            // read by the fallback instead.
            if (!decoder.hasError())
                return text;
        }
    }
    return fallbackText(bytes);
}

QString withCrLf(QString text)
{
    // Order matters: were CR LF not made LF first, the CR step would turn it into two LFs and so
    // two line breaks. "a" CR LF "b" CR "c" ends as three lines, each ended by CR LF but the last.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

// Where the header block ends: the offset of the empty line after it, or the end.
qsizetype headerEnd(QByteArrayView message)
{
    qsizetype pos = 0;
    while (pos < message.size()) {
        const qsizetype eol = message.indexOf('\n', pos);
        const qsizetype end = eol < 0 ? message.size() : eol;
        const QByteArrayView line = message.sliced(pos, end - pos);
        // For "A: b" CR LF CR LF "body" the result is 6, so the header block keeps its last line
        // end.
        if (line.isEmpty() || line == "\r")
            return pos;
        if (eol < 0)
            break;
        pos = eol + 1;
    }
    return message.size();
}

// The first field of that name in a header block, unfolded (its line breaks dropped).
QByteArray headerValue(QByteArrayView head, QByteArrayView name)
{
    QByteArray value;
    bool found = false;
    qsizetype pos = 0;
    while (pos < head.size()) {
        const qsizetype eol = head.indexOf('\n', pos);
        const qsizetype end = eol < 0 ? head.size() : eol;
        QByteArrayView line = head.sliced(pos, end - pos);
        pos = eol < 0 ? head.size() : eol + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const bool continuation = !line.isEmpty() && (line.front() == ' ' || line.front() == '\t');
        if (found) {
            // The first later field ends the value, so only the first field of that name is used.
            if (!continuation)
                break;
            // Joined without the line break but with the leading blank: "Subject: a" then " b"
            // gives " a b", trimmed later by decodeHeader.
            value.append(line);
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // A continuation outside a match, or a line with nothing before its colon, is skipped.
        if (continuation || colon <= 0)
            continue;
        const QByteArrayView field = line.first(colon).trimmed();
        if (field.size() == name.size() &&
            qstrnicmp(field.data(), field.size(), name.data(), name.size()) == 0) {
            found = true;
            value = line.sliced(colon + 1).toByteArray();
        }
    }
    return value;
}

// A header value as the window shows it: encoded words decoded, raw 8-bit text read as
// fallbackText does, control characters (isControlCharacter) but TAB made spaces, the ends
// trimmed.
QString decodeHeader(const QByteArray &raw)
{
    if (raw.isEmpty())
        return {};
    gmime::ensureInitialised();
    // 8-bit text that is not UTF-8 goes through fallbackText first, so the encoded-word decoder is
    // handed UTF-8.
    const QByteArray utf8 = raw.isValidUtf8() ? raw : fallbackText(raw).toUtf8();
    const gmime::String decoded(g_mime_utils_header_decode_text(nullptr, utf8.constData()));
    QString text = decoded ? QString::fromUtf8(decoded.get()) : QString::fromUtf8(utf8);
    for (QChar &c : text)
        if (c != u'\t' && isControlCharacter(c.unicode()))
            c = u' ';
    return text.trimmed();
}

QByteArray streamBytes(GMimeStream *stream)
{
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return array ? QByteArray(reinterpret_cast<const char *>(array->data), qsizetype(array->len))
                 : QByteArray();
}

// Writes an attachment's decoded content to the stream; false on a write error.
bool writeContent(GMimeObject *part, GMimeStream *stream)
{
    // An attached message is written whole, in its serialized form.
    if (GMIME_IS_MESSAGE_PART(part)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
        return !inner || g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, stream) >= 0;
    }
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
    // A part without content writes nothing and still counts as success.
    return !content || g_mime_data_wrapper_write_to_stream(content, stream) >= 0;
}

bool isText(GMimeObject *part, const char *subtype)
{
    // Parts marked as attachments never serve as the body; subtype "*" matches any text type.
    return GMIME_IS_PART(part) && !g_mime_part_is_attachment(GMIME_PART(part)) &&
           g_mime_content_type_is_type(g_mime_object_get_content_type(part), "text", subtype);
}

QString suggestedName(GMimeObject *part)
{
    // The disposition's filename comes first, then the content type's name.
    const char *name = GMIME_IS_PART(part)
                           ? g_mime_part_get_filename(GMIME_PART(part))
                           : g_mime_object_get_content_disposition_parameter(part, "filename");
    if (!name)
        name = g_mime_object_get_content_type_parameter(part, "name");
    return name ? QString::fromUtf8(name) : QString();
}

QString fallbackName(GMimeObject *part)
{
    GMimeContentType *type = g_mime_object_get_content_type(part);
    const gmime::String mimeType(type ? g_mime_content_type_get_mime_type(type) : nullptr);
    const QString suffix =
        mimeType
            ? QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeType.get())).preferredSuffix()
            : QString();
    // A text/html part without a name gives attachment.html; a type without a known suffix gives
    // attachment.
    return suffix.isEmpty() ? QStringLiteral("attachment") : QStringLiteral("attachment.") + suffix;
}

// Closes its descriptor on leaving scope, so each early return in receiveMail releases it.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// raw and headEnd serve the header accessors; bodyPart and attachments point into message's tree,
// and names runs parallel to attachments.
struct ReceivedMail::Private
{
    QByteArray raw;
    qsizetype headEnd = 0;
    gmime::Ptr<GMimeMessage> message;
    GMimeObject *bodyPart = nullptr;
    QList<GMimeObject *> attachments;
    QStringList names;

    void collect(GMimeObject *part, int depth, QList<GMimeObject *> *leaves)
    {
        // Nesting past MaxDepth is ignored, which bounds the recursion.
        if (!part || depth > MaxDepth)
            return;
        // Leaves are gathered depth first in document order, so the body search prefers earlier
        // parts; an attached message is a leaf and its own parts are not entered.
        if (GMIME_IS_MULTIPART(part)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(part);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                collect(g_mime_multipart_get_part(multipart, i), depth + 1, leaves);
        } else if (GMIME_IS_PART(part) || GMIME_IS_MESSAGE_PART(part)) {
            leaves->append(part);
        }
    }
};

ReceivedMail::ReceivedMail(const QByteArray &message) : d(std::make_unique<Private>())
{
    gmime::ensureInitialised();
    d->raw = message;
    d->headEnd = headerEnd(message);
    auto stream = gmime::adopt(
        g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size())));
    auto parser = gmime::adopt(g_mime_parser_new_with_stream(stream.get()));
    d->message = gmime::adopt(g_mime_parser_construct_message(parser.get(), nullptr));
    // With no message parsed, body() reads the raw text and there are no attachments.
    if (!d->message)
        return;

    QList<GMimeObject *> leaves;
    d->collect(g_mime_message_get_mime_part(d->message.get()), 0, &leaves);
    for (GMimeObject *part : leaves)
        if (isText(part, "plain")) {
            d->bodyPart = part;
            break;
        }
    if (!d->bodyPart)
        for (GMimeObject *part : leaves)
            if (isText(part, "*")) {
                d->bodyPart = part;
                break;
            }
    for (GMimeObject *part : leaves) {
        if (part == d->bodyPart)
            continue;
        d->attachments.append(part);
        d->names.append(safeAttachmentName(suggestedName(part), fallbackName(part)));
    }
}

ReceivedMail::~ReceivedMail() = default;

QByteArray ReceivedMail::head() const
{
    return d->raw.left(d->headEnd);
}

QString ReceivedMail::headText() const
{
    return fallbackText(QByteArrayView(d->raw).first(d->headEnd));
}

QString ReceivedMail::from() const
{
    return decodeHeader(headerValue(QByteArrayView(d->raw).first(d->headEnd), "From"));
}

QString ReceivedMail::subject() const
{
    return decodeHeader(headerValue(QByteArrayView(d->raw).first(d->headEnd), "Subject"));
}

QString ReceivedMail::body() const
{
    if (!d->message) {
        // Not even a message could be made of it: the text after the header is the body.
        qsizetype start = d->headEnd;
        if (start < d->raw.size())
            start = d->raw.indexOf('\n', start) + 1;
        return withCrLf(fallbackText(QByteArrayView(d->raw).sliced(start)));
    }
    if (!d->bodyPart)
        return {};
    auto stream = gmime::adopt(g_mime_stream_mem_new());
    writeContent(d->bodyPart, stream.get());
    return withCrLf(
        textInCharset(streamBytes(stream.get()),
                      g_mime_object_get_content_type_parameter(d->bodyPart, "charset")));
}

int ReceivedMail::attachmentCount() const
{
    return int(d->attachments.size());
}

QString ReceivedMail::attachmentName(int index) const
{
    return d->names.value(index);
}

QStringList ReceivedMail::storedNames() const
{
    // As createAttachmentFile numbers a name that is taken.
    QSet<QString> taken;
    QStringList stored;
    for (const QString &name : d->names) {
        QString used = name;
        // Two attachments named a.txt give a.txt and numberedAttachmentName("a.txt", 1); a
        // numbered name that is itself taken moves on to the next n.
        for (int n = 1; taken.contains(used); ++n)
            used = numberedAttachmentName(name, n);
        taken.insert(used);
        stored.append(used);
    }
    return stored;
}

qint64 ReceivedMail::attachmentSize(int index) const
{
    auto counter = gmime::adopt(g_mime_stream_null_new());
    writeContent(d->attachments.at(index), counter.get());
    // The null stream only counts bytes, so this is the decoded size, found by decoding the whole
    // part.
    return qint64(GMIME_STREAM_NULL(counter.get())->written);
}

bool ReceivedMail::writeAttachment(int index, int fd) const
{
    auto stream = gmime::adopt(g_mime_stream_fs_new(fd));
    // The caller keeps the descriptor; the stream must not close it.
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
    return writeContent(d->attachments.at(index), stream.get()) &&
           g_mime_stream_flush(stream.get()) == 0;
}

std::optional<MailRow> receiveMail(const QByteArray &message, const QString &folder, QString *error)
{
    const ReceivedMail mail(message);
    MailRow row{mail.from(), mail.subject(), mail.body(), mail.headText(), {}};
    // A message without attachments never touches the folder.
    if (mail.attachmentCount() == 0)
        return row;
    // The folder is opened once; files are created and removed relative to it.
    Fd dir{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) {
        *error = errno == ENOENT
                     ? QStringLiteral("The attachment folder %1 does not exist").arg(folder)
                     : QStringLiteral("Cannot open the attachment folder %1: %2")
                           .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // Unlinks every file created so far, including one whose write has just failed.
    const auto removeStored = [&] {
        for (const QString &name : std::as_const(row.attachments))
            ::unlinkat(dir.fd, QFile::encodeName(name).constData(), 0);
    };
    QHash<QString, int> nextNumber; // so many files of one name are not searched anew each
    for (int i = 0; i < mail.attachmentCount(); ++i) {
        QString used;
        // The counter for this name lasts through the loop, is passed to createAttachmentFile and
        // then raised by one.
        int &number = nextNumber[mail.attachmentName(i)];
        Fd file{createAttachmentFile(dir.fd, mail.attachmentName(i), &number, &used, error)};
        ++number;
        if (file.fd < 0) {
            removeStored();
            return std::nullopt;
        }
        // Recorded before writing so removeStored also deletes this file if the write fails.
        row.attachments.append(used);
        const bool written = mail.writeAttachment(i, file.fd);
        // The close result counts too, since a write error can surface only at close.
        const int closed = ::close(std::exchange(file.fd, -1));
        if (!written || closed != 0) {
            *error = QStringLiteral("Cannot write the attachment file %1: %2")
                         .arg(used, QString::fromLocal8Bit(std::strerror(errno)));
            removeStored();
            return std::nullopt;
        }
    }
    return row;
}

HeaderSummary summarizeHeader(const QByteArray &header)
{
    // A TOP block may run past its header; only the part before the first empty line is searched.
    const QByteArrayView head = QByteArrayView(header).first(headerEnd(header));
    return {decodeHeader(headerValue(head, "From")), decodeHeader(headerValue(head, "Subject"))};
}

} // namespace platform::net
