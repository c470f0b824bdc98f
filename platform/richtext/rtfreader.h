#pragma once

// Reading Rich Text into a QTextDocument. The reader keeps what the windows can show and
// write back: fonts with their character sets, colours (the automatic one apart from black),
// character and paragraph properties, bullets, pictures, and embedded objects as opaque bytes.
// It evaluates no field and activates no object. Bad input never crashes or hangs it: nesting,
// numbers and sizes are capped and whatever can be read is read.

#include <QByteArrayView>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace platform::richtext {

struct RtfReadResult
{
    bool isRtf = false;   // the content begins with {\rtf
    bool damaged = false; // unbalanced groups, cut-off data or a limit reached
    QString problem;      // the first problem met, for messages
};

// Whether the content begins with "{\rtf".
bool looksLikeRtf(QByteArrayView data);

struct RtfReadOptions
{
    int codePage = 0; // code page of \'hh text when neither \ansicpg nor the font names one; 0:
                      // the process's ANSI code page
    bool formatLastParagraph = true; // false when pasting: the caret's paragraph keeps its format
};

// Inserts the document at the cursor. Content that is not RTF inserts nothing.
RtfReadResult readRtf(QByteArrayView data, QTextCursor &cursor, const RtfReadOptions &options = {});

// Replaces the document's content; content that is not RTF leaves it untouched.
RtfReadResult readRtf(QByteArrayView data, QTextDocument *document,
                      const RtfReadOptions &options = {});

} // namespace platform::richtext
