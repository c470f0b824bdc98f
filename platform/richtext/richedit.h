#pragma once

// The rich edit of the panes and of the note editor: a QTextEdit that loads and saves Rich Text
// and plain text, reports character and paragraph attributes in the units those windows use
// (points, the F/L/R paragraph model, automatic colours), carries text/rtf on the clipboard,
// detects web addresses without changing the document and reports clicks on them.

#include "platform/richtext/rtfreader.h"
#include "platform/richtext/textformat.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <stdexcept>

class QDialog;
class QPrinter;

namespace platform::richtext {

class RichEdit;

// A file that cannot be read or written; the text is the class library's message.
class RichTextError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The largest document file that is read (far above any real document, pictures included).
inline constexpr qint64 MaxDocumentFileSize = qint64(512) << 20;

// Character attributes of the selection, of the word at the caret, or the default ones.
// Reading a mixed range gives the attributes of its first character. An invalid QColor stands
// for the automatic colour.
class TextAttributes
{
public:
    enum class Kind
    {
        Selection,
        Word,
        Default
    };
    enum Style
    {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        StrikeOut = 8
    };

    TextAttributes(RichEdit *edit, Kind kind) : m_edit(edit), m_kind(kind) {}

    QString name() const;
    void setName(const QString &name);
    int size() const; // points
    void setSize(int points);
    int style() const; // Style bits
    void setStyle(int style);
    bool bold() const { return style() & Bold; }
    bool italic() const { return style() & Italic; }
    bool underline() const { return style() & Underline; }
    bool strikeOut() const { return style() & StrikeOut; }
    QColor color() const;
    void setColor(const QColor &color);
    QColor backColor() const;
    void setBackColor(const QColor &color);
    int charset() const;
    void setCharset(int charset);
    int pitch() const;
    SubscriptStyle subscriptStyle() const;
    void setSubscriptStyle(SubscriptStyle style);

    // The font as a whole (name, size, style) with its colour and character set.
    QFont font() const;
    void assign(const QFont &font, const QColor &color, int charset);

private:
    QTextCharFormat format() const;
    QColor brushColor(int property) const;
    void setBrushColor(int property, const QColor &color);
    void apply(const std::function<void(QTextCharFormat &)> &change);

    RichEdit *m_edit;
    Kind m_kind;
};

// Paragraph attributes: read from the caret's paragraph, set on every selected paragraph.
class ParaAttributes
{
public:
    enum class Numbering
    {
        None = 0,
        Bullet = 1
    };
    enum class LineSpacingRule
    {
        Single = 0,
        AtLeast = 3,
        Exactly = 4,
        Multiple = 5
    };

    explicit ParaAttributes(RichEdit *edit) : m_edit(edit) {}

    int firstIndent() const;
    void setFirstIndent(int points);
    int leftIndent() const;
    void setLeftIndent(int points);
    int rightIndent() const;
    void setRightIndent(int points);
    int spaceBefore() const;
    void setSpaceBefore(int points);
    int spaceAfter() const;
    void setSpaceAfter(int points);
    int lineSpacing() const;
    void setLineSpacing(int points);
    LineSpacingRule lineSpacingRule() const;
    void setLineSpacingRule(LineSpacingRule rule);
    Alignment alignment() const;
    void setAlignment(Alignment alignment);
    Numbering numbering() const;
    void setNumbering(Numbering numbering);

private:
    ParagraphTwips twips() const;
    void change(const std::function<void(ParagraphTwips &, QTextBlockFormat &)> &edit);

    RichEdit *m_edit;
};

class RichEdit : public QTextEdit
{
    Q_OBJECT

public:
    enum FindOption
    {
        MatchCase = 1,
        WholeWord = 2
    };
    enum class PasteFormat
    {
        RichText,
        Html,
        Text,
        Image
    };

    explicit RichEdit(QWidget *parent = nullptr);

    TextAttributes selAttributes() { return {this, TextAttributes::Kind::Selection}; }
    TextAttributes wordAttributes() { return {this, TextAttributes::Kind::Word}; }
    TextAttributes defAttributes() { return {this, TextAttributes::Kind::Default}; }
    ParaAttributes paragraph() { return ParaAttributes(this); }

    // Load and save. In plain-text mode files are plain text; otherwise content that begins
    // with {\rtf is Rich Text and anything else plain text. Failures throw RichTextError, as
    // does a document too large to read (the edit is then left empty).
    bool plainTextMode() const { return m_plainTextMode; }
    void setPlainTextMode(bool plain) { m_plainTextMode = plain; }
    RtfReadResult loadFromData(const QByteArray &data);
    QByteArray saveToData() const;
    RtfReadResult loadFromFile(const QString &path);
    void saveToFile(const QString &path) const;
    QByteArray rtf() const;

    // The whole text: paragraphs separated by CR LF, nothing added at the end.
    QString text() const;

    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    QString selText() const;
    bool selectionHasObject() const;

    // Position of the first match inside [start, start + length), or -1.
    int findText(const QString &text, int start, int length, int options = 0) const;

    // Searches forward from the selection's end and selects the match; false when none.
    bool searchForward(const QString &text, int options);
    // The last search again (the find and replace dialogs' and searchForward's); false when
    // there was none or nothing more matches.
    bool findNext();
    // Replaces the selection when it is a match, then finds the next one.
    bool replaceNext(const QString &text, const QString &replacement, int options);
    int replaceAll(const QString &text, const QString &replacement, int options);
    // The edit's own find and replace dialogs (not modal), prefilled with the selected text.
    QDialog *showFindDialog();
    QDialog *showReplaceDialog();

    bool canUndo() const;
    bool canRedo() const;
    bool modified() const;
    void setModified(bool modified);
    bool canPaste() const;
    void pasteAs(PasteFormat format);
    QList<PasteFormat> pasteFormats() const;
    // The paste-special choice of the formats on the clipboard (PasteSpecialDialog, shown
    // with exec); false when cancelled.
    bool pasteSpecial();

    // The whole content on the printer as one job with an empty title.
    void printContent(QPrinter *printer) const;

    bool urlDetection() const { return m_urlDetection; }
    void setUrlDetection(bool on);
    // The selection bar: a strip left of the text (on by default; it widens the left margin).
    bool selectionBar() const { return m_selectionBar; }
    void setSelectionBar(bool on) { m_selectionBar = on; }
    // The formatting rectangle as margins from the edit's client area, in pixels.
    void setTextMargins(const QMargins &margins) { setViewportMargins(margins); }
    QMargins textMargins() const { return viewportMargins(); }
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);
    // The web address at a point of the viewport, or empty.
    QString urlAt(const QPoint &viewportPoint) const;

signals:
    void urlClick(const QString &url, Qt::MouseButton button);
    // Every move of the caret or change of the selection.
    void selectionChange();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void replaceContent(const std::function<void()> &fill);
    void pasteFrom(const QMimeData *source, PasteFormat format);
    QDialog *searchDialog(bool replace);

    bool m_plainTextMode = false;
    bool m_urlDetection = true;
    bool m_hideSelection = false;
    bool m_selectionBar = true;
    class UrlHighlighter *m_highlighter = nullptr;
    int m_lastAnchor = -1;
    int m_lastPosition = -1;
    QString m_lastSearch;
    int m_lastSearchOptions = 0;
    QPointer<QDialog> m_searchDialog;
};

// Web addresses (http, https, ftp, mailto and www.) in a paragraph's text: start and length.
QList<std::pair<int, int>> findUrls(const QString &text);

} // namespace platform::richtext
