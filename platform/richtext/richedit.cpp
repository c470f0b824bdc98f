/*
 * A rich text edit built on QTextEdit, with helper objects for character and paragraph attributes.
 * TextAttributes reads and changes character formats on the document's default font, the selection
 * or the word at the caret; ParaAttributes edits each block of the selection through its twips
 * values. RichEdit loads and saves RTF or plain text, searches and replaces, copies with RTF on
 * the clipboard and pastes in a chosen format, and shows web addresses as links, emitting urlClick
 * when one is pressed. The constructor merges Qt's caret and selection signals into one
 * selectionChange per actual change.
 */
#include "platform/richtext/richedit.h"

#include "platform/os/codepage.h"
#include "platform/os/wholefile.h"
#include "platform/richtext/objectdialogs.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfwriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>

#include <cmath>
#include <memory>
#include <vector>

namespace platform::richtext {

namespace {

// Tried in this order; the first type the clipboard data offers is the one read.
const char *const RtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QString rtfMimeType(const QMimeData *source)
{
    for (const char *type : RtfMimeTypes)
        if (source->hasFormat(QLatin1String(type)))
            return QLatin1String(type);
    return {};
}

// Division truncates toward zero: 30 twips give 1 point and -30 give -1.
int toPoints(int twips)
{
    return twips / 20;
}

// The product is taken in 64 bits and clamped to plus or minus one billion, so a huge point value
// cannot overflow int.
int toTwips(int points)
{
    return int(
        std::clamp<long long>(static_cast<long long>(points) * 20, -1000000000LL, 1000000000LL));
}

} // namespace

// Shows web addresses as links in the layout only; the document is not changed.
class UrlHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        // Only the layout format of each address found is set: blue and underlined.
        for (const auto &[start, length] : findUrls(text)) {
            QTextCharFormat f;
            f.setFontUnderline(true);
            f.setForeground(QColor(0, 0, 255));
            setFormat(start, length, f);
        }
    }
};

QList<std::pair<int, int>> findUrls(const QString &text)
{
    static const QRegularExpression url(
        QStringLiteral(R"((?:\b(?:https?|ftp)://|\bmailto:|\bwww\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<int, int>> found;
    if (!text.contains(QLatin1Char(':')) &&
        !text.contains(QLatin1String("www."), Qt::CaseInsensitive))
        return found;
    auto it = url.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        int length = int(m.capturedLength());
        // Punctuation that ends a sentence does not belong to the address.
        while (length > 0 &&
               QStringLiteral(".,;:!?)]'").contains(text.at(m.capturedStart() + length - 1)))
            --length;
        const QString head = m.captured().left(length);
        if (head.endsWith(QLatin1String("://")) ||
            head.compare(QLatin1String("mailto:"), Qt::CaseInsensitive) == 0 ||
            head.compare(QLatin1String("www."), Qt::CaseInsensitive) == 0)
            continue;
        found.append({int(m.capturedStart()), length});
    }
    return found;
}

// ---- TextAttributes ----

QTextCharFormat TextAttributes::format() const
{
    // The default kind reports only the document's default font.
    if (m_kind == Kind::Default) {
        QTextCharFormat f;
        f.setFont(m_edit->document()->defaultFont());
        return f;
    }
    QTextCursor c = m_edit->textCursor();
    if (m_kind == Kind::Selection && c.hasSelection()) {
        // A cursor just after the selection start reports the format of the first selected
        // character.
        QTextCursor first(m_edit->document());
        first.setPosition(c.selectionStart() + 1);
        return first.charFormat();
    }
    return m_edit->currentCharFormat();
}

void TextAttributes::apply(const std::function<void(QTextCharFormat &)> &change)
{
    QTextDocument *doc = m_edit->document();
    QTextCursor c = m_edit->textCursor();
    // The default kind changes the document's default font and nothing else.
    if (m_kind == Kind::Default) {
        QTextCharFormat f;
        f.setFont(doc->defaultFont());
        change(f);
        doc->setDefaultFont(f.font());
        return;
    }
    // The word kind with no selection widens to the word under the caret, unless that word is
    // blank.
    if (m_kind == Kind::Word && !c.hasSelection()) {
        QTextCursor word = c;
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection() && !word.selectedText().trimmed().isEmpty())
            c = word;
    }
    // The typing format follows too, so that text typed next gets the attributes.
    QTextCharFormat typing = m_edit->currentCharFormat();
    change(typing);
    // With no selection only the typing format changes.
    if (!c.hasSelection()) {
        m_edit->setCurrentCharFormat(typing);
        return;
    }
    // Each fragment is set on its own: a merge could not take a property away (automatic
    // colours are the absence of a colour). The pieces are gathered first, as setting a format
    // merges and splits the fragments.
    struct Piece
    {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = frag.position(), fe = fs + frag.length();
            // Fragments are clipped to the selection: a fragment at 10 to 20 under a selection of
            // 15 to 30 gives a piece from 15 to 20.
            if (fe > start && fs < end)
                pieces.push_back({std::max(fs, start), std::min(fe, end), frag.charFormat()});
        }
    }
    QTextCursor edit(doc);
    // One edit block makes the whole change a single undo step.
    edit.beginEditBlock();
    for (Piece &piece : pieces) {
        change(piece.format);
        edit.setPosition(piece.start);
        edit.setPosition(piece.end, QTextCursor::KeepAnchor);
        // setCharFormat replaces the fragment's format, so a property the change cleared stays
        // cleared.
        edit.setCharFormat(piece.format);
    }
    edit.endEditBlock();
}

QString TextAttributes::name() const
{
    const QString family = fontFamilyOf(format());
    // A format without a family reads as the default font's family.
    return family.isEmpty() ? m_edit->document()->defaultFont().family() : family;
}

void TextAttributes::setName(const QString &name)
{
    apply([&](QTextCharFormat &f) { f.setFontFamilies(QStringList{name}); });
}

int TextAttributes::size() const
{
    const QTextCharFormat f = format();
    double pt = f.hasProperty(QTextFormat::FontPointSize)
                    ? f.fontPointSize()
                    : m_edit->document()->defaultFont().pointSizeF();
    // A default font sized in pixels reports no point size; that case, like any non-positive size,
    // reads as 12.
    return pt > 0 ? int(pt) : 12; // whole points, as the windows read them
}

void TextAttributes::setSize(int points)
{
    if (points <= 0)
        return;
    // Non-positive sizes are ignored and sizes above 1638 are capped.
    apply([&](QTextCharFormat &f) { f.setFontPointSize(std::min(points, 1638)); });
}

int TextAttributes::style() const
{
    const QTextCharFormat f = format();
    int s = 0;
    // A weight of DemiBold or more counts as bold; without a weight the default font's boldness
    // decides.
    if (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold
                                               : m_edit->document()->defaultFont().bold())
        s |= Bold;
    if (f.fontItalic())
        s |= Italic;
    if (f.fontUnderline())
        s |= Underline;
    if (f.fontStrikeOut())
        s |= StrikeOut;
    return s;
}

void TextAttributes::setStyle(int style)
{
    // All four attributes are written each time, so a bit missing from style turns that attribute
    // off.
    apply([&](QTextCharFormat &f) {
        f.setFontWeight(style & Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(style & Italic);
        f.setFontUnderline(style & Underline);
        f.setFontStrikeOut(style & StrikeOut);
    });
}

// Automatic colours are the absence of the brush property.
QColor TextAttributes::brushColor(int property) const
{
    const QBrush brush = format().brushProperty(property);
    // A colour is read back opaque; no brush means automatic and gives an invalid QColor.
    return brush.style() == Qt::NoBrush ? QColor() : QColor(brush.color().rgb());
}

void TextAttributes::setBrushColor(int property, const QColor &color)
{
    apply([&](QTextCharFormat &f) {
        // An invalid colour clears the property, which makes the colour automatic.
        if (color.isValid())
            f.setProperty(property, QBrush(color));
        else
            f.clearProperty(property);
    });
}

QColor TextAttributes::color() const
{
    return brushColor(QTextFormat::ForegroundBrush);
}
void TextAttributes::setColor(const QColor &c)
{
    setBrushColor(QTextFormat::ForegroundBrush, c);
}
QColor TextAttributes::backColor() const
{
    return brushColor(QTextFormat::BackgroundBrush);
}
void TextAttributes::setBackColor(const QColor &c)
{
    setBrushColor(QTextFormat::BackgroundBrush, c);
}

int TextAttributes::charset() const
{
    const QTextCharFormat f = format();
    // Without a stored charset the one matching the system ANSI code page is reported.
    return f.hasProperty(CharsetProperty)
               ? f.intProperty(CharsetProperty)
               : os::codepage::charsetForCodePage(os::codepage::ansiCodePage());
}

void TextAttributes::setCharset(int charset)
{
    apply([&](QTextCharFormat &f) { f.setProperty(CharsetProperty, charset); });
}

int TextAttributes::pitch() const
{
    return format().intProperty(PitchProperty);
}

SubscriptStyle TextAttributes::subscriptStyle() const
{
    switch (format().verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return SubscriptStyle::Superscript;
    case QTextCharFormat::AlignSubScript:
        return SubscriptStyle::Subscript;
    default:
        return SubscriptStyle::None;
    }
}

void TextAttributes::setSubscriptStyle(SubscriptStyle style)
{
    apply([&](QTextCharFormat &f) {
        f.setVerticalAlignment(
            style == SubscriptStyle::Superscript ? QTextCharFormat::AlignSuperScript
            : style == SubscriptStyle::Subscript ? QTextCharFormat::AlignSubScript
                                                 : QTextCharFormat::AlignNormal);
    });
}

QFont TextAttributes::font() const
{
    // Built from the values read back, so the size is in whole points.
    QFont font(name());
    font.setPointSize(size());
    const int s = style();
    font.setBold(s & Bold);
    font.setItalic(s & Italic);
    font.setUnderline(s & Underline);
    font.setStrikeOut(s & StrikeOut);
    return font;
}

void TextAttributes::assign(const QFont &font, const QColor &color, int charset)
{
    apply([&](QTextCharFormat &f) {
        f.setFontFamilies(QStringList{font.family()});
        // A font without a point size leaves the size unchanged; an invalid colour makes the
        // foreground automatic.
        if (font.pointSizeF() > 0)
            f.setFontPointSize(font.pointSizeF());
        f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        f.setFontItalic(font.italic());
        f.setFontUnderline(font.underline());
        f.setFontStrikeOut(font.strikeOut());
        if (color.isValid())
            f.setForeground(color);
        else
            f.clearForeground();
        f.setProperty(CharsetProperty, charset);
    });
}

// ---- ParaAttributes ----

ParagraphTwips ParaAttributes::twips() const
{
    // Only the caret's block is read, even when the selection spans several.
    return paragraphTwips(m_edit->textCursor().blockFormat());
}

void ParaAttributes::change(const std::function<void(ParagraphTwips &, QTextBlockFormat &)> &edit)
{
    QTextDocument *doc = m_edit->document();
    const QTextCursor c = m_edit->textCursor();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock last = doc->findBlock(c.selectionEnd());
    // Every block from the one holding the selection start up to and including the one holding its
    // end is changed; the break stops after that last block, and all of it forms one undo step.
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        ParagraphTwips t = paragraphTwips(f);
        edit(t, f);
        setParagraphTwips(f, t, b.textList() != nullptr);
        cursor.setPosition(b.position());
        cursor.setBlockFormat(f);
        if (b == last)
            break;
    }
    cursor.endEditBlock();
}

int ParaAttributes::firstIndent() const
{
    const ParagraphTwips t = twips();
    // The first line starts at li + fi; leftIndent is how far the other lines sit from it.
    // Example: li 720 and fi -240 give a first indent of 24 points and a left indent of 12.
    return toPoints(t.li + t.fi);
}

void ParaAttributes::setFirstIndent(int points)
{
    // fi is kept, so the other lines move with the first line.
    change([&](ParagraphTwips &t, QTextBlockFormat &) { t.li = toTwips(points) - t.fi; });
}

int ParaAttributes::leftIndent() const
{
    return toPoints(-twips().fi);
}

void ParaAttributes::setLeftIndent(int points)
{
    // The first line stays where it is while the other lines move: start 480 and 12 points give fi
    // -240 and li 720.
    change([&](ParagraphTwips &t, QTextBlockFormat &) {
        const int start = t.li + t.fi;
        t.fi = -toTwips(points);
        t.li = start - t.fi;
    });
}

int ParaAttributes::rightIndent() const
{
    return toPoints(twips().ri);
}

void ParaAttributes::setRightIndent(int points)
{
    change([&](ParagraphTwips &t, QTextBlockFormat &) { t.ri = toTwips(points); });
}

int ParaAttributes::spaceBefore() const
{
    return toPoints(twips().sb);
}

void ParaAttributes::setSpaceBefore(int points)
{
    // Negative spacing is stored as 0.
    change([&](ParagraphTwips &t, QTextBlockFormat &) { t.sb = std::max(0, toTwips(points)); });
}

int ParaAttributes::spaceAfter() const
{
    return toPoints(twips().sa);
}

void ParaAttributes::setSpaceAfter(int points)
{
    change([&](ParagraphTwips &t, QTextBlockFormat &) { t.sa = std::max(0, toTwips(points)); });
}

int ParaAttributes::lineSpacing() const
{
    // The sign of sl carries the rule, so only its size is the spacing.
    return toPoints(std::abs(twips().sl));
}

ParaAttributes::LineSpacingRule ParaAttributes::lineSpacingRule() const
{
    const ParagraphTwips t = twips();
    // A zero spacing reports the stored rule property, or single when there is none; otherwise
    // multiple comes from slMultiple and the sign tells at-least from exactly.
    if (t.sl == 0) {
        const QTextBlockFormat f = m_edit->textCursor().blockFormat();
        return f.hasProperty(LineRuleProperty) ? LineSpacingRule(f.intProperty(LineRuleProperty))
                                               : LineSpacingRule::Single;
    }
    if (t.slMultiple)
        return LineSpacingRule::Multiple;
    return t.sl > 0 ? LineSpacingRule::AtLeast : LineSpacingRule::Exactly;
}

// The spacing is taken under the rule of each paragraph; under the single rule it is dropped.
void ParaAttributes::setLineSpacing(int points)
{
    change([&](ParagraphTwips &t, QTextBlockFormat &f) {
        // The rule of each paragraph is found as lineSpacingRule finds it, so mixed paragraphs
        // keep their own rules.
        LineSpacingRule rule = LineSpacingRule::Single;
        if (t.sl != 0)
            rule = t.slMultiple ? LineSpacingRule::Multiple
                   : t.sl > 0   ? LineSpacingRule::AtLeast
                                : LineSpacingRule::Exactly;
        else if (f.hasProperty(LineRuleProperty))
            rule = LineSpacingRule(f.intProperty(LineRuleProperty));
        const int v = std::max(0, toTwips(points));
        t.slMultiple = rule == LineSpacingRule::Multiple;
        // Example: 12 points under the exactly rule give sl -240, under at-least +240.
        t.sl = rule == LineSpacingRule::Single ? 0 : rule == LineSpacingRule::Exactly ? -v : v;
    });
}

void ParaAttributes::setLineSpacingRule(LineSpacingRule rule)
{
    change([&](ParagraphTwips &t, QTextBlockFormat &f) {
        // The rule is stored so that a paragraph whose spacing is still zero reports the chosen
        // rule and not single.
        f.setProperty(LineRuleProperty, int(rule));
        const int v = std::abs(t.sl);
        t.slMultiple = rule == LineSpacingRule::Multiple;
        t.sl = rule == LineSpacingRule::Single ? 0 : rule == LineSpacingRule::Exactly ? -v : v;
    });
}

Alignment ParaAttributes::alignment() const
{
    return alignmentOf(m_edit->textCursor().blockFormat().alignment());
}

void ParaAttributes::setAlignment(Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(qtAlignment(alignment));
    // Merging through the widget's cursor sets the alignment on every block the selection touches.
    m_edit->textCursor().mergeBlockFormat(f);
}

ParaAttributes::Numbering ParaAttributes::numbering() const
{
    // A block in any list reports Bullet.
    return m_edit->textCursor().block().textList() ? Numbering::Bullet : Numbering::None;
}

void ParaAttributes::setNumbering(Numbering numbering)
{
    QTextDocument *doc = m_edit->document();
    const QTextCursor c = m_edit->textCursor();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextList *list = nullptr;
    QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        ParagraphTwips t = paragraphTwips(f);
        const int start = t.li + t.fi;
        cursor.setPosition(b.position());
        if (numbering == Numbering::Bullet) {
            // A bulleted paragraph keeps a left indent of at least 10 points.
            if (-t.fi < 200)
                t.fi = -200;
            // The first line keeps its start: start 0 with fi 0 becomes fi -200 and li 200.
            t.li = start - t.fi;
            setParagraphTwips(f, t, true);
            cursor.setBlockFormat(f);
            // The first block not yet in a list starts a new bullet list and later blocks join it;
            // a block already in a list keeps its list, which later blocks then join.
            list = b.textList() ? b.textList() : addToBulletList(cursor, list);
        } else {
            if (QTextList *l = b.textList())
                l->remove(b);
            t.fi = 0;
            t.li = start;
            // The format is read again after the block leaves its list, detached from the list
            // object with no indent level, and its text starts where the first line did.
            f = b.blockFormat();
            f.setObjectIndex(-1);
            setParagraphTwips(f, t, false);
            f.setIndent(0);
            cursor.setBlockFormat(f);
        }
        if (b == last)
            break;
    }
    cursor.endEditBlock();
}

// ---- RichEdit ----

RichEdit::RichEdit(QWidget *parent) : QTextEdit(parent)
{
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Pasted rich text still goes through insertFromMimeData below.
    setAcceptRichText(true);
    // A vertical scroll bar that is always there: a long document is then laid out once, not
    // again when the bar appears and narrows the text.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The highlighter is detached from the document while detection is off.
    m_highlighter = new UrlHighlighter(document());
    // Qt reports caret moves and selection changes apart: one report for each change.
    auto report = [this] {
        const QTextCursor c = textCursor();
        // Repeated signals for one caret move produce one selectionChange.
        if (c.anchor() == m_lastAnchor && c.position() == m_lastPosition)
            return;
        m_lastAnchor = c.anchor();
        m_lastPosition = c.position();
        emit selectionChange();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, report);
    connect(this, &QTextEdit::selectionChanged, this, report);
}

void RichEdit::setUrlDetection(bool on)
{
    if (on == m_urlDetection)
        return;
    m_urlDetection = on;
    m_highlighter->setDocument(on ? document() : nullptr);
}

void RichEdit::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette p = palette();
    const QPalette base = QApplication::palette(this);
    // Colours come from the application palette for this widget, so repeated calls do not build on
    // each other; hiding paints the inactive selection in the base and text colours.
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               hide ? base.color(QPalette::Inactive, QPalette::Base)
                    : base.color(QPalette::Inactive, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               hide ? base.color(QPalette::Inactive, QPalette::Text)
                    : base.color(QPalette::Inactive, QPalette::HighlightedText));
    setPalette(p);
}

void RichEdit::replaceContent(const std::function<void()> &fill)
{
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false); // a load starts a new undo history
    fill();
    doc->setUndoRedoEnabled(undo);
    // Loaded content starts unmodified with the caret at the start.
    doc->setModified(false);
    moveCursor(QTextCursor::Start);
}

RtfReadResult RichEdit::loadFromData(const QByteArray &data)
{
    RtfReadResult result;
    replaceContent([&] {
        // RTF is read only outside plain-text mode and when the data looks like RTF; all else is
        // decoded as plain text.
        if (!m_plainTextMode && looksLikeRtf(data)) {
            result = readRtf(data, document());
        } else {
            setDocumentText(document(), decodePlainText(data));
        }
    });
    if (result.tooLarge) // the edit is left empty
        throw RichTextError(
            QStringLiteral("Cannot open the document: %1").arg(result.problem).toStdString());
    return result;
}

QByteArray RichEdit::rtf() const
{
    return writeRtf(document());
}

QByteArray RichEdit::saveToData() const
{
    return m_plainTextMode ? documentTextBytes(document()) : rtf();
}

RtfReadResult RichEdit::loadFromFile(const QString &path)
{
    // A file larger than MaxDocumentFileSize or one that cannot be read raises RichTextError
    // before the edit is touched.
    const os::FileContents file = os::readWholeFile(path, MaxDocumentFileSize);
    if (!file.ok())
        throw RichTextError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(path, file.errorString())
                                .toStdString());
    return loadFromData(file.bytes);
}

void RichEdit::saveToFile(const QString &path) const
{
    // QSaveFile writes elsewhere and replaces the file only on commit, so a failed write or commit
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RichTextError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(path, file.errorString())
                                .toStdString());
    const QByteArray data = saveToData();
    if (file.write(data) != data.size() || !file.commit())
        throw RichTextError(QStringLiteral("Cannot write file \"%1\". %2")
                                .arg(path, file.errorString())
                                .toStdString());
}

QString RichEdit::text() const
{
    return documentText(document());
}

int RichEdit::selStart() const
{
    return textCursor().selectionStart();
}

int RichEdit::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichEdit::setSelection(int start, int length)
{
    QTextCursor c(document());
    // The last position lies before the document's final paragraph end.
    const int last = document()->characterCount() - 1;
    start = std::clamp(start, 0, last);
    c.setPosition(start);
    // A negative length selects nothing; an end past the document is pulled back to its last
    // position.
    c.setPosition(std::clamp(start + std::max(length, 0), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichEdit::selText() const
{
    QString s = textCursor().selectedText();
    // Paragraph separators become CR LF and pictures or objects are dropped, as in text().
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    s.remove(QChar::ObjectReplacementCharacter);
    return s;
}

bool RichEdit::selectionHasObject() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return false;
    QTextCursor probe(document());
    for (int pos = c.selectionStart(); pos < c.selectionEnd(); ++pos) {
        if (document()->characterAt(pos) != QChar::ObjectReplacementCharacter)
            continue;
        // A replacement character may be a plain picture; only one whose format carries
        // ObjectProperty counts, read from a cursor just after it.
        probe.setPosition(pos + 1);
        if (probe.charFormat().boolProperty(ObjectProperty))
            return true;
    }
    return false;
}

int RichEdit::findText(const QString &text, int start, int length, int options) const
{
    // Returns the start of the first match at or after start that ends within start + length, or
    // -1.
    if (text.isEmpty() || start < 0)
        return -1;
    QTextDocument::FindFlags flags;
    if (options & MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options & WholeWord)
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = document()->find(text, start, flags);
    if (found.isNull())
        return -1;
    // A negative length sets an end past any int position, so it removes the limit.
    const long long end = length < 0 ? (1LL << 40) : static_cast<long long>(start) + length;
    if (found.selectionEnd() > end)
        return -1;
    return found.selectionStart();
}

bool RichEdit::searchForward(const QString &text, int options)
{
    m_lastSearch = text;
    m_lastSearchOptions = options;
    // The search begins at the selection end, so repeated calls move forward; it does not wrap.
    const int found = findText(text, textCursor().selectionEnd(), -1, options);
    if (found < 0)
        return false;
    setSelection(found, int(text.size()));
    return true;
}

bool RichEdit::findNext()
{
    return !m_lastSearch.isEmpty() && searchForward(m_lastSearch, m_lastSearchOptions);
}

bool RichEdit::replaceNext(const QString &text, const QString &replacement, int options)
{
    const Qt::CaseSensitivity cs = options & MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QTextCursor c = textCursor();
    // The current selection is replaced only when it equals text under the case rule; then the
    // next match is selected.
    if (c.hasSelection() && c.selectedText().compare(text, cs) == 0)
        c.insertText(replacement);
    setTextCursor(c);
    return searchForward(text, options);
}

int RichEdit::replaceAll(const QString &text, const QString &replacement, int options)
{
    if (text.isEmpty())
        return 0;
    QTextCursor edit(document());
    edit.beginEditBlock();
    int count = 0;
    int from = 0;
    // Each search starts after the inserted replacement, so a replacement that contains the text
    // is not matched again; all replacements form one undo step.
    for (int found; (found = findText(text, from, -1, options)) >= 0; ++count) {
        edit.setPosition(found);
        edit.setPosition(found + int(text.size()), QTextCursor::KeepAnchor);
        edit.insertText(replacement);
        from = edit.position();
    }
    edit.endEditBlock();
    m_lastSearch = text;
    m_lastSearchOptions = options;
    return count;
}

QDialog *RichEdit::showFindDialog()
{
    return searchDialog(false);
}
QDialog *RichEdit::showReplaceDialog()
{
    return searchDialog(true);
}

QDialog *RichEdit::searchDialog(bool replace)
{
    // Any earlier search dialog is deleted first, so only one is open.
    delete m_searchDialog;
    auto *dialog = new QDialog(this);
    m_searchDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    dialog->setWindowTitle(replace ? tr("Replace") : tr("Find"));
    auto *form = new QFormLayout;
    // The search box starts with the first line of the selection.
    auto *what = new QLineEdit(selText().section(QLatin1String("\r\n"), 0, 0));
    what->setObjectName(QStringLiteral("FindText"));
    form->addRow(tr("Fi&nd what:"), what);
    QLineEdit *with = nullptr;
    if (replace) {
        with = new QLineEdit;
        with->setObjectName(QStringLiteral("ReplaceText"));
        form->addRow(tr("Re&place with:"), with);
    }
    auto *matchCase = new QCheckBox(tr("Match &case"));
    matchCase->setObjectName(QStringLiteral("MatchCase"));
    auto *wholeWord = new QCheckBox(tr("Match &whole word only"));
    wholeWord->setObjectName(QStringLiteral("WholeWord"));
    form->addRow(wholeWord);
    form->addRow(matchCase);
    // The check boxes are read at click time, so each button uses the options shown then.
    auto options = [=] {
        return (matchCase->isChecked() ? MatchCase : 0) | (wholeWord->isChecked() ? WholeWord : 0);
    };
    auto *buttons = new QDialogButtonBox(Qt::Vertical);
    auto *findButton = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findButton->setObjectName(QStringLiteral("FindNextButton"));
    findButton->setDefault(true);
    // A failed search inside the dialog shows nothing.
    connect(findButton, &QPushButton::clicked, this,
            [=, this] { searchForward(what->text(), options()); });
    if (replace) {
        auto *one = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
        one->setObjectName(QStringLiteral("ReplaceButton"));
        connect(one, &QPushButton::clicked, this,
                [=, this] { replaceNext(what->text(), with->text(), options()); });
        auto *all = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
        all->setObjectName(QStringLiteral("ReplaceAllButton"));
        connect(all, &QPushButton::clicked, this,
                [=, this] { replaceAll(what->text(), with->text(), options()); });
    }
    auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *layout = new QHBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog->show();
    return dialog;
}

bool RichEdit::canUndo() const
{
    return document()->isUndoAvailable();
}
bool RichEdit::canRedo() const
{
    return document()->isRedoAvailable();
}
bool RichEdit::modified() const
{
    return document()->isModified();
}
void RichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

bool RichEdit::canPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && canInsertFromMimeData(data);
}

QMimeData *RichEdit::createMimeDataFromSelection() const
{
    // Qt's own mime data lists only its own formats: copy them into a plain one.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto *data = new QMimeData;
    // Every format of Qt's data is copied, then RTF under two MIME types and plain text shaped
    // like selText.
    for (const QString &format : base->formats())
        data->setData(format, base->data(format));
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const QByteArray rtfData = writeRtf(c.selection());
        data->setData(QStringLiteral("text/rtf"), rtfData);
        data->setData(QStringLiteral("application/rtf"), rtfData);
        QString plain = c.selectedText();
        plain.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
        plain.remove(QChar::ObjectReplacementCharacter);
        data->setText(plain);
    }
    return data;
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfMimeType(source).isEmpty() || source->hasImage() || source->hasHtml() ||
           source->hasText() || QTextEdit::canInsertFromMimeData(source);
}

void RichEdit::insertFromMimeData(const QMimeData *source)
{
    // Preference order: RTF, then HTML, then text, then an image.
    if (!rtfMimeType(source).isEmpty())
        pasteFrom(source, PasteFormat::RichText);
    else if (source->hasHtml())
        pasteFrom(source, PasteFormat::Html);
    else if (source->hasText())
        pasteFrom(source, PasteFormat::Text);
    else if (source->hasImage())
        pasteFrom(source, PasteFormat::Image);
}

void RichEdit::pasteFrom(const QMimeData *source, PasteFormat format)
{
    QTextCursor c = textCursor();
    switch (format) {
    case PasteFormat::RichText: {
        RtfReadOptions options;
        options.formatLastParagraph = false;
        c.beginEditBlock();
        // The selection is replaced inside one edit block, so the paste undoes in one step.
        c.removeSelectedText();
        if (readRtf(source->data(rtfMimeType(source)), c, options).tooLarge)
            QApplication::beep(); // nothing was pasted
        c.endEditBlock();
        break;
    }
    case PasteFormat::Html:
        c.insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
        break;
    case PasteFormat::Text:
        c.insertText(source->text());
        break;
    case PasteFormat::Image: {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // Clipboard image data that cannot be read as an image pastes nothing and leaves the caret
        // untouched.
        if (image.isNull())
            return;
        c.insertImage(imageFormat(document(), pictureFromImage(image)));
        break;
    }
    }
    setTextCursor(c);
    ensureCursorVisible();
}

void RichEdit::pasteAs(PasteFormat format)
{
    if (const QMimeData *data = QApplication::clipboard()->mimeData())
        pasteFrom(data, format);
}

QList<RichEdit::PasteFormat> RichEdit::pasteFormats() const
{
    QList<PasteFormat> formats;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return formats;
    // Listed in the same order insertFromMimeData prefers.
    if (!rtfMimeType(data).isEmpty())
        formats << PasteFormat::RichText;
    if (data->hasHtml())
        formats << PasteFormat::Html;
    if (data->hasText())
        formats << PasteFormat::Text;
    if (data->hasImage())
        formats << PasteFormat::Image;
    return formats;
}

bool RichEdit::pasteSpecial()
{
    PasteSpecialDialog dialog(this, this);
    // False when the clipboard offers no format or the dialog is cancelled.
    if (!dialog.hasFormats() || dialog.exec() != QDialog::Accepted)
        return false;
    pasteAs(dialog.chosenFormat());
    return true;
}

void RichEdit::printContent(QPrinter *printer) const
{
    printer->setDocName(QString());
    document()->print(printer);
}

QString RichEdit::urlAt(const QPoint &viewportPoint) const
{
    const QTextCursor c = cursorForPosition(viewportPoint);
    const QTextBlock block = c.block();
    if (!block.isValid())
        return {};
    // cursorForPosition snaps to the nearest character: make sure the point is on the text.
    const QRect caret = cursorRect(c);
    // A point more than one caret height above or below the caret's centre, such as below the last
    // line, is not on the text.
    if (std::abs(caret.center().y() - viewportPoint.y()) > caret.height())
        return {};
    const int offset = c.position() - block.position();
    const QString text = block.text();
    for (const auto &[start, length] : findUrls(text))
        if (offset >= start && offset <= start + length)
            return text.mid(start, length);
    return {};
}

void RichEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_urlDetection) {
        const QString url = urlAt(event->position().toPoint());
        if (!url.isEmpty())
            emit urlClick(url, event->button());
    }
    // The click is reported first, and the press is still handled by QTextEdit, so the caret moves
    // as usual.
    QTextEdit::mousePressEvent(event);
}

} // namespace platform::richtext
