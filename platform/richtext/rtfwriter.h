#pragma once

// Writing a QTextDocument as Rich Text that LibreOffice and WordPad-style readers open: the
// header names the code page, the font table the character sets, the colour table begins with
// the automatic entry, the list tables the document's lists. Every paragraph names its font;
// characters outside a run's code page are written as \uN?. Lists go out as Word-style lists
// and as the numbering rich edits read. Pictures go out as \pngblip; metafiles and objects that
// were read are written back as they came. Groups nest no deeper than that needs. Writing what
// was read from our own output gives the same bytes again.

#include <QByteArray>

class QTextDocument;
class QTextDocumentFragment;

namespace platform::richtext {

struct RtfWriteOptions
{
    int codePage = 0; // \ansicpg and the code page of runs without a character set; 0: the
                      // process's ANSI code page
};

QByteArray writeRtf(const QTextDocument *document, const RtfWriteOptions &options = {});
QByteArray writeRtf(const QTextDocumentFragment &fragment, const RtfWriteOptions &options = {});

} // namespace platform::richtext
