/*
 * Converts between a QTextDocument and plain text in both directions. documentText walks the
 * blocks, joining them with CR LF, turning in-block line separators into CR LF and dropping object
 * replacement characters; documentTextBytes encodes that text with a code page. decodePlainText
 * chooses UTF-8 or a code page for incoming bytes, and setDocumentText brings every line-end style
 * to LF before loading.
 */
#include "platform/richtext/plaintext.h"

#include "platform/os/codepage.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

namespace platform::richtext {

QString documentText(const QTextDocument *document)
{
    QString out;
    // Room for the characters plus one more per block, enough for most of the two-character
    // separators.
    out.reserve(document->characterCount() + document->blockCount());
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        // A separator goes before each block but the first, so nothing trails the last paragraph.
        if (b != document->begin())
            out.append(QLatin1String("\r\n"));
        for (QChar c : b.text()) {
            if (c == QChar::ObjectReplacementCharacter)
                continue;
            if (c == QChar::LineSeparator)
                out.append(QLatin1String("\r\n"));
            else
                out.append(c);
        }
    }
    return out;
}

QByteArray documentTextBytes(const QTextDocument *document, int codePage)
{
    // Code page 0 stands for the system ANSI code page, here and in decodePlainText.
    return os::codepage::fromUnicode(documentText(document),
                                     codePage ? codePage : os::codepage::ansiCodePage());
}

QString decodePlainText(QByteArrayView bytes, int codePage)
{
    // Bytes that start with the tested marker are read as UTF-8 with the three marker bytes
    // dropped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    bool sevenBit = true;
    for (char c : bytes)
        if (uchar(c) >= 0x80) {
            sevenBit = false;
            break;
        }
    if (!sevenBit) {
        // A stateless decoder run over the whole input; any error means the bytes are not UTF-8
        // and the code page is used instead.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return os::codepage::toUnicode(bytes, codePage ? codePage : os::codepage::ansiCodePage());
}

void setDocumentText(QTextDocument *document, const QString &text)
{
    QString t = text;
    // CR LF is replaced first, so that a pair becomes one paragraph break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    document->setPlainText(t);
}

} // namespace platform::richtext
