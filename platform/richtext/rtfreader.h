#pragma once

// Reading Rich Text into a QTextDocument. The reader keeps what the windows can show and
// write back: fonts with their character sets (text in each font's code page, Mac ones
// included), colours (the automatic one apart from black), character and paragraph properties,
// lists with their bullets or numbers, pictures, and embedded objects as opaque bytes.
// It evaluates no field and activates no object. Bad input never crashes or hangs it: nesting,
// numbers and sizes are capped and whatever can be read is read (groups nested past the cap as
// part of the deepest one kept). A document that holds more paragraphs or runs than one read
// may insert is refused whole.

#include <QByteArrayView>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace platform::richtext {

struct RtfReadResult
{
    bool isRtf = false;    // the content begins with {\rtf
    bool damaged = false;  // unbalanced groups, cut-off data or a limit reached
    bool tooLarge = false; // refused for its size: nothing was inserted (damaged too)
    QString problem;       // the first problem met, for messages
};

// Whether the content begins with "{\rtf".
bool looksLikeRtf(QByteArrayView data);

struct RtfReadOptions
{
    int codePage = 0; // code page of \'hh text when neither \ansicpg nor the font names one; 0:
                      // the process's ANSI code page
    bool formatLastParagraph = true; // false when pasting: the caret's paragraph keeps its format
    // What one read may insert, far above any real document. Each read counts only what it
    // inserts itself, so a paste into a long document never meets them.
    int maxParagraphs = 1'000'000;
    int maxRuns = 4'000'000; // runs of text in one format, and pictures
};

// Inserts the document at the cursor. Content that is not RTF inserts nothing.
RtfReadResult readRtf(QByteArrayView data, QTextCursor &cursor, const RtfReadOptions &options = {});

// Replaces the document's content; content that is not RTF leaves it untouched.
RtfReadResult readRtf(QByteArrayView data, QTextDocument *document,
                      const RtfReadOptions &options = {});

} // namespace platform::richtext
