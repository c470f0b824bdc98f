#pragma once

// Plain-text views of a document: paragraphs separated by CR LF with nothing added at the end
// and no placeholder characters for pictures or objects. 8-bit files use the code page; a
// file that is valid UTF-8 and not plain 7-bit is read as UTF-8.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform::richtext {

QString documentText(const QTextDocument *document);
QByteArray documentTextBytes(const QTextDocument *document, int codePage = 0);

QString decodePlainText(QByteArrayView bytes, int codePage = 0);
// Replaces the document's content by the text (CR LF, LF or CR end a paragraph).
void setDocumentText(QTextDocument *document, const QString &text);

} // namespace platform::richtext
