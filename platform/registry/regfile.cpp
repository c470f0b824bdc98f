/*
 * Parses and edits registry export text while keeping every line it does not change byte for byte.
 * parse splits the text into sections at header lines, each holding entries that are ranges of the
 * kept data_ or, once edited, own their bytes; sections of the same key are chained through
 * previous, the newest found by keys_. Lookups index a section lazily, parsing its value lines
 * into a map from case-folded names, and edits replace lines, mark them removed or append new ones
 * rather than rewriting the file. serialize joins the surviving lines and restores the encoding
 * parse found.
 */
#include "platform/registry/regfile.h"

#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <charconv>

namespace platform::registry::regfile {

namespace {

// Written as the first line when a section is added to a document holding no non-blank lines; see
// appendSection.
const QByteArray formatHeader = "Windows Registry Editor Version 5.00";

// Returns the position after the closing quote of the quoted text that starts at
// text[pos] == '"', or -1; regedit escapes only '\' and '"'. The text, unescaped, goes to out.
qsizetype readQuoted(QByteArrayView text, qsizetype pos, QByteArray *out)
{
    // A backslash takes the next byte literally whatever it is; a backslash as the last byte or a
    // missing closing quote gives -1. For "a\"b" the result is 6 and out gets a"b.
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            return i + 1;
        if (c == '\\' && ++i >= text.size())
            return -1;
        if (out)
            out->append(text[i]);
    }
    return -1;
}

// The inverse of readQuoted: only backslash and double quote are escaped.
QString quoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// The value of a hex digit, or -1.
int hexDigit(char c)
{
    // from_chars in base 16 takes 0-9, a-f and A-F; the range is one character, so the result is 0
    // to 15 or -1.
    int digit = 0;
    return std::from_chars(&c, &c + 1, digit, 16).ec == std::errc() ? digit : -1;
}

// "01,ff, 2" (blanks anywhere): bytes of one or two hex digits separated by commas. Decoded
// into out when given.
bool parseHexBytes(QByteArrayView text, QByteArray *out)
{
    // Each comma closes a byte of one or two digits; a third digit, an empty field such as
    // "01,,02" or a trailing comma, or any other character fails. "0 1,f" gives 0x01 and 0x0f,
    // blanks between digits being skipped, and blanks alone give no bytes and succeed.
    int digits = 0;
    int byte = 0;
    bool any = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        any = true;
        if (c == ',') {
            if (digits == 0)
                return false;
            if (out)
                out->append(char(byte));
            digits = byte = 0;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0 || ++digits > 2)
            return false;
        byte = byte * 16 + d;
    }
    if (!any)
        return true;
    if (digits == 0)
        return false;
    if (out)
        out->append(char(byte));
    return true;
}

// One to eight hex digits.
std::optional<quint32> parseHexNumber(QByteArrayView digits)
{
    // The whole view must be consumed, so a sign, prefix or stray character fails; eight hex
    // digits always fit in 32 bits.
    quint32 n = 0;
    const char *end = digits.data() + digits.size();
    if (digits.isEmpty() || digits.size() > 8 ||
        std::from_chars(digits.data(), end, n, 16).ptr != end)
        return std::nullopt;
    return n;
}

// Two bytes per unit, an odd last byte dropped; one trailing NUL unit is removed.
QString fromUtf16Le(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    if (text.endsWith(QChar(0))) // the terminator
        text.chop(1);
    return text;
}

// Each UTF-16 unit is written low byte first, with no terminator; callers append the two zero
// bytes where one is needed.
QByteArray toUtf16Le(QStringView text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        const quint16 unit = c.unicode();
        bytes.append(char(unit & 0xFF)).append(char(unit >> 8));
    }
    return bytes;
}

// Text that is not valid UTF-16 or holds a control character, such as a line break that would
// split the line, is written as hex(1) bytes rather than quoted.
bool needsHexForm(QStringView text)
{
    if (!text.isValidUtf16())
        return true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// The data after '=': "text", dword:, hex:, hex(N):. Decoded into value when given.
bool parseData(QByteArrayView data, Value *value)
{
    // Quoted text may be followed only by blanks; its bytes are taken as UTF-8.
    if (data.startsWith('"')) {
        QByteArray text;
        const qsizetype end = readQuoted(data, 0, value ? &text : nullptr);
        if (end < 0 || !data.sliced(end).trimmed().isEmpty())
            return false;
        if (value) {
            value->type = ValueType::String;
            value->text = QString::fromUtf8(text);
        }
        return true;
    }
    if (data.startsWith("dword:")) {
        // One to eight hex digits after trimming; dword:0000002a is 42.
        const auto number = parseHexNumber(data.sliced(6).trimmed());
        if (number && value) {
            value->type = ValueType::Integer;
            value->dword = *number;
        }
        return number.has_value();
    }
    // Plain hex: is raw type 3, binary; hex(N): reads N in hex, so hex(7): is type 7 and hex(b):
    // is 11.
    int rawType = 3;
    qsizetype colon = -1;
    if (data.startsWith("hex:")) {
        colon = 3;
    } else if (data.startsWith("hex(")) {
        // close > 4 needs at least one digit between "hex(" and "):"; colon is set to the ':' so
        // the bytes start after it.
        const qsizetype close = data.indexOf("):");
        const auto type = close > 4 ? parseHexNumber(data.sliced(4, close - 4)) : std::nullopt;
        if (!type || *type > quint32(INT_MAX))
            return false;
        rawType = int(*type);
        colon = close + 1;
    } else {
        return false;
    }
    QByteArray bytes;
    if (!parseHexBytes(data.sliced(colon + 1), value ? &bytes : nullptr))
        return false;
    if (!value)
        return true;
    // Types 1 and 2 are UTF-16LE text, 3 raw bytes and 4 a little-endian 32-bit number; a type 4
    // of other than four bytes and every other type are kept as Unknown with their raw type and
    // bytes, so valueLine writes them back as they came.
    switch (rawType) {
    case 1:
    case 2:
        value->type = rawType == 1 ? ValueType::String : ValueType::ExpandString;
        value->text = fromUtf16Le(bytes);
        return true;
    case 3:
        value->type = ValueType::Binary;
        value->bytes = bytes;
        return true;
    case 4:
        if (bytes.size() == 4) {
            value->type = ValueType::Integer;
            value->dword = qFromLittleEndian<quint32>(bytes.constData());
            return true;
        }
        break;
    default:
        break;
    }
    value->type = ValueType::Unknown;
    value->rawType = rawType;
    value->bytes = bytes;
    return true;
}

// A value line ("Name"=data, @=data). The name goes to name (folded when asked) and, with
// value, everything into value.
bool parseValueLine(QByteArrayView line, QString *foldedName, Value *value)
{
    // @ stands for the default value, whose name stays empty.
    qsizetype pos = 0;
    QByteArray name;
    if (line.startsWith('@')) {
        pos = 1;
    } else if (line.startsWith('"')) {
        pos = readQuoted(line, 0, &name);
        if (pos < 0)
            return false;
    } else {
        return false;
    }
    // Blanks are allowed around '=' and after the data.
    const QByteArrayView rest = line.sliced(pos).trimmed();
    if (!rest.startsWith('=') || !parseData(rest.sliced(1).trimmed(), value))
        return false;
    if (value)
        value->name = QString::fromUtf8(name);
    if (foldedName)
        *foldedName = QString::fromUtf8(name).toCaseFolded();
    return true;
}

// Always one line, hex data without '\' continuations. Expand strings, and strings that
// needsHexForm, go out as UTF-16LE hex with a two-byte terminator, which fromUtf16Le drops again
// when read. A dword 42 becomes dword:0000002a; an Unknown keeps its type, as in hex(7):.
QByteArray valueLine(const Value &v)
{
    QString line = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    line += u'=';
    switch (v.type) {
    case ValueType::String:
        if (needsHexForm(v.text))
            line += QStringLiteral("hex(1):") +
                    QString::fromLatin1((toUtf16Le(v.text) + QByteArray(2, '\0')).toHex(','));
        else
            line += quoted(v.text);
        break;
    case ValueType::ExpandString:
        line += QStringLiteral("hex(2):") +
                QString::fromLatin1((toUtf16Le(v.text) + QByteArray(2, '\0')).toHex(','));
        break;
    case ValueType::Integer:
        line += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'));
        break;
    case ValueType::Binary:
        line += QStringLiteral("hex:") + QString::fromLatin1(v.bytes.toHex(','));
        break;
    case ValueType::Unknown:
        line += QStringLiteral("hex(%1):").arg(v.rawType, 0, 16) +
                QString::fromLatin1(v.bytes.toHex(','));
        break;
    }
    return line.toUtf8();
}

// A line without its line end.
QByteArrayView content(QByteArrayView line)
{
    // Takes off "\n", "\r\n" or a lone trailing "\r".
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The line end alone, empty for a last line without one; setValue uses it to keep a replaced
// line's ending.
QByteArrayView lineEnd(QByteArrayView line)
{
    return line.sliced(content(line).size());
}

QByteArrayView lastLine(QByteArrayView lines)
{
    // The final line end is ignored, so for "a\nb\n" the result is "b\n", not an empty view.
    const qsizetype start = content(lines).lastIndexOf('\n') + 1;
    return lines.sliced(start);
}

// A hex value may run over several lines, each but the last ending in '\'.
bool startsRun(QByteArrayView trimmed)
{
    // Checked on the trimmed first line; parse then gathers the lines that follow.
    return (trimmed.startsWith('"') || trimmed.startsWith('@')) && trimmed.endsWith('\\') &&
           trimmed.contains("=hex");
}

// The value line of a run of lines: each trimmed, joined after dropping the '\' that continues
// it. A view into lines itself for a single line.
QByteArrayView logicalLine(QByteArrayView lines, QByteArray &buffer)
{
    // content is taken first so a single line's own line end does not count as a second line.
    const QByteArrayView first = content(lines);
    if (!first.contains('\n'))
        return first.trimmed();
    buffer.clear();
    qsizetype pos = 0;
    while (pos < lines.size()) {
        qsizetype end = lines.indexOf('\n', pos);
        end = end < 0 ? lines.size() : end + 1;
        // Each piece's '\' is dropped just before the next piece is added, so the last piece keeps
        // its end; "hex:01,\" then "  02" join to "hex:01,02".
        if (buffer.endsWith('\\'))
            buffer.chop(1);
        buffer += content(lines.sliced(pos, end - pos)).trimmed();
        pos = end;
    }
    return buffer;
}

bool isSectionHeader(QByteArrayView trimmed)
{
    // A "[-...]" line is not taken as a section, so it stays an entry of the section before it.
    return trimmed.size() >= 2 && trimmed.startsWith('[') && trimmed.endsWith(']') &&
           !trimmed.startsWith("[-");
}

} // namespace

// Section 0 always exists and is unnamed, so parse can always take a back section to add to.
Document::Document()
{
    sections_.emplace_back(); // the lines before the first section
}

std::optional<Document> Document::parse(const QByteArray &fileData)
{
    Document doc;
    QByteArray data = fileData;
    // UTF-16LE with its mark must have an even length and valid surrogate pairs; it is held as
    // UTF-8 without the mark, and serialize turns it back.
    if (data.startsWith("\xFF\xFE")) {
        // regedit's own form; kept in memory as UTF-8, which maps back to the same bytes.
        const QByteArrayView body = QByteArrayView(data).sliced(2);
        if (body.size() % 2 != 0)
            return std::nullopt;
        QString text(body.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(body.data() + 2 * i));
        if (!QStringView(text).isValidUtf16())
            return std::nullopt;
        data = text.toUtf8();
        doc.encoding_ = Encoding::Utf16Le;
    } else if (data.startsWith("\xEF\xBB\xBF")) {
        // The UTF-8 mark is removed from data_ and added back by serialize.
        data.remove(0, 3);
        doc.encoding_ = Encoding::Utf8Bom;
    }
    doc.data_ = data;
    const QByteArrayView all(doc.data_);
    // A "\r\n" ending on the first line makes every line added later end in "\r\n".
    const qsizetype firstEnd = all.indexOf('\n');
    if (firstEnd > 0 && all[firstEnd - 1] == '\r')
        doc.newline_ = "\r\n";

    // Where each line starts, and where the last one ends.
    std::vector<qsizetype> starts;
    // One start per line plus a sentinel at the end, so line(i) runs up to the next start, its
    // line end included; only the last line may lack '\n'.
    for (qsizetype pos = 0; pos < all.size();) {
        starts.push_back(pos);
        const qsizetype end = all.indexOf('\n', pos);
        pos = end < 0 ? all.size() : end + 1;
    }
    const qsizetype lineCount = qsizetype(starts.size());
    starts.push_back(all.size());
    auto line = [&](qsizetype i) { return all.sliced(starts[i], starts[i + 1] - starts[i]); };
    auto trimmedLine = [&](qsizetype i) { return content(line(i)).trimmed(); };
    auto linesOf = [&](qsizetype first, qsizetype last) {
        // Lines built here are ranges of data_ and own no bytes.
        return Lines{starts[first], starts[last + 1] - starts[first], {}, false};
    };

    for (qsizetype i = 0; i < lineCount;) {
        const QByteArrayView trimmed = trimmedLine(i);
        Section *current = &doc.sections_.back();
        // Each header opens a new section even for a key already seen; the earlier section of that
        // key becomes its previous, and keys_ names the latest.
        if (isSectionHeader(trimmed)) {
            Section &section = doc.sections_.emplace_back();
            section.header = linesOf(i, i);
            const QByteArrayView name = trimmed.sliced(1, trimmed.size() - 2);
            // A name that is not UTF-8 cannot be asked for: its section is only kept.
            if (name.isValidUtf8()) {
                section.named = true;
                section.folded = QString::fromUtf8(name).toCaseFolded();
                section.previous = doc.keys_.value(section.folded, -1);
                doc.keys_.insert(section.folded, qsizetype(doc.sections_.size() - 1));
            }
            ++i;
            continue;
        }
        qsizetype last = i;
        // Continued hex lines are joined only inside a named section; elsewhere each line is its
        // own entry.
        if (current->named && startsRun(trimmed)) {
            // The run ends at a line without '\'. A blank line, a section or another value
            // ends it early, and all of it is kept as it stands; any other broken run too.
            while (trimmedLine(last).endsWith('\\') && last + 1 < lineCount) {
                const QByteArrayView next = trimmedLine(last + 1);
                if (next.isEmpty() || next.startsWith('[') || next.startsWith('"') ||
                    next.startsWith('@'))
                    break;
                ++last;
            }
        }
        // Every line that is not a header becomes an entry, blank lines and comments included;
        // index decides later which are values.
        Entry entry{linesOf(i, last), false, false};
        current->entries.push_back(std::move(entry));
        i = last + 1;
    }
    return doc;
}

QByteArray Document::serialize() const
{
    // Removed entries are left out; every other line, kept or rewritten, goes out in order, each
    // section's header before its entries.
    QByteArray out;
    out.reserve(data_.size() + 1024);
    for (const Section &section : sections_) {
        out += bytesOf(section.header);
        for (const Entry &entry : section.entries)
            if (!entry.removed)
                out += bytesOf(entry.lines);
    }
    switch (encoding_) {
    case Encoding::Utf8:
        return out;
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + out;
    case Encoding::Utf16Le:
        break;
    }
    // A U+FEFF at the start of the text is a character here, not a byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(out);
    return "\xFF\xFE" + toUtf16Le(text);
}

// Owned lines carry their own bytes; others are a range of data_.
QByteArrayView Document::bytesOf(const Lines &lines) const
{
    if (lines.owned)
        return lines.own;
    return QByteArrayView(data_).sliced(lines.begin, lines.size);
}

// An entry not marked as a value, because its section was never indexed or it is no value line,
// gives nothing, as does one that fails to parse.
std::optional<Value> Document::valueOf(const Entry &entry) const
{
    if (!entry.isValue || entry.removed)
        return std::nullopt;
    QByteArray buffer;
    Value value;
    if (!parseValueLine(logicalLine(bytesOf(entry.lines), buffer), nullptr, &value))
        return std::nullopt;
    return value;
}

void Document::index(const Section &constSection) const
{
    if (constSection.indexed)
        return;
    // The index is a cache of what the lines hold; building it changes nothing of the document.
    Section &section = const_cast<Section &>(constSection);
    QByteArray buffer;
    QString folded;
    // Removed entries and lines that are not UTF-8 are no values. A second line with the same
    // folded name sets repeatedNames, which makes removeValueLines scan the whole section.
    for (qsizetype i = 0; i < qsizetype(section.entries.size()); ++i) {
        Entry &entry = section.entries[i];
        const QByteArrayView lines = bytesOf(entry.lines);
        entry.isValue = !entry.removed && lines.isValidUtf8() &&
                        parseValueLine(logicalLine(lines, buffer), &folded, nullptr);
        if (!entry.isValue)
            continue;
        if (section.values.contains(folded))
            section.repeatedNames = true;
        section.values.insert(folded, i); // a later line wins, as on import
    }
    section.indexed = true;
}

// Follows previous from the key's latest section, so the sections come newest first, each indexed
// on the way; an unknown key gives an empty list.
std::vector<qsizetype> Document::sectionsOf(QStringView key) const
{
    std::vector<qsizetype> found;
    for (qsizetype s = keys_.value(key.toString().toCaseFolded(), -1); s >= 0;
         s = sections_[s].previous) {
        index(sections_[s]);
        found.push_back(s);
    }
    return found;
}

qsizetype Document::lastSectionOf(QStringView key) const
{
    return keys_.value(key.toString().toCaseFolded(), -1);
}

// A key also exists when only a subkey has a section: "a" matches "a\b" but not "ab", as a '\'
// must follow the folded prefix.
bool Document::keyExists(QStringView key) const
{
    const QString folded = key.toString().toCaseFolded();
    if (keys_.contains(folded))
        return true;
    for (const Section &s : sections_)
        if (s.named && s.folded.size() > folded.size() && s.folded[folded.size()] == u'\\' &&
            s.folded.startsWith(folded))
            return true;
    return false;
}

// The name is taken from the header's last line, since an added header may start with a blank
// line. Each key is listed once, at the place of its latest section, in file order.
QStringList Document::keyNames() const
{
    QStringList names;
    for (const Section &s : sections_) {
        if (!s.named)
            continue;
        const QByteArrayView header = content(lastLine(bytesOf(s.header))).trimmed();
        const QString name = QString::fromUtf8(header.sliced(1, header.size() - 2));
        if (keys_.value(s.folded) == &s - sections_.data())
            names << name;
    }
    return names;
}

// The last surviving line gets a line end, becoming an owned copy, so text appended next starts a
// line of its own.
void Document::endLastLine()
{
    Lines *last = const_cast<Lines *>(lastLines());
    if (last && !bytesOf(*last).endsWith('\n'))
        *last = Lines{0, 0, bytesOf(*last).toByteArray() + newline_, true};
}

// Removed entries and empty headers, such as section 0's, are skipped, so a section whose entries
// are all removed yields its header.
const Document::Lines *Document::lastLines() const
{
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e)
            if (!e->removed)
                return &e->lines;
        if (s->header.owned || s->header.size > 0)
            return &s->header;
    }
    return nullptr;
}

Document::Section &Document::appendSection(const QString &key)
{
    QByteArray header = "[" + key.toUtf8() + "]" + newline_;
    // The store counts as empty when it has only section 0 and that holds only removed or blank
    // lines; then the format line and a blank line come first. Otherwise a blank line goes before
    // the header unless the last line already is blank.
    const bool empty =
        sections_.size() == 1 &&
        std::all_of(sections_[0].entries.begin(), sections_[0].entries.end(), [&](const Entry &e) {
            return e.removed || bytesOf(e.lines).trimmed().isEmpty();
        });
    if (empty) {
        header = formatHeader + newline_ + newline_ + header; // a new store's first line
    } else {
        endLastLine();
        // A blank line between keys, as regedit writes them.
        const Lines *last = lastLines();
        if (last && !content(lastLine(bytesOf(*last))).trimmed().isEmpty())
            header = newline_ + header;
    }
    Section &section = sections_.emplace_back();
    section.header = Lines{0, 0, header, true};
    section.named = true;
    // A new section has no entries yet, so it is marked indexed and index never parses it.
    section.indexed = true;
    section.folded = key.toCaseFolded();
    section.previous = keys_.value(section.folded, -1);
    keys_.insert(section.folded, qsizetype(sections_.size() - 1));
    return section;
}

qsizetype Document::appendEntry(Section &section, QByteArray line)
{
    // After the section's last line that is not blank; its trailing blank lines stay after.
    qsizetype at = qsizetype(section.entries.size());
    // Steps back over trailing blank and removed entries so the new line goes before them; with
    // entries value, blank, blank it is inserted at 1.
    while (at > 0) {
        const Entry &e = section.entries[at - 1];
        if (!e.removed && !content(bytesOf(e.lines)).trimmed().isEmpty())
            break;
        --at;
    }
    // The surviving line just before the insertion point, or else the header, gets a line end if
    // it lacks one.
    Lines *before = nullptr;
    for (qsizetype i = at - 1; i >= 0 && !before; --i)
        if (!section.entries[i].removed)
            before = &section.entries[i].lines;
    if (!before)
        before = &section.header;
    if (before->owned || before->size > 0) {
        const QByteArrayView previous = bytesOf(*before);
        if (!previous.endsWith('\n'))
            *before = Lines{0, 0, previous.toByteArray() + newline_, true};
        // A kept line ending in '\' must not take the new line in as its continuation.
        if (content(lastLine(bytesOf(*before))).trimmed().endsWith('\\'))
            line.prepend(newline_);
    }
    // The entries after the insertion point are only blank or removed lines.
    section.entries.insert(section.entries.begin() + at,
                           Entry{Lines{0, 0, line, true}, true, false});
    // The new entry's index, which setValue records under the value's folded name.
    return at;
}

void Document::addKey(const QString &key)
{
    // Adds a section only for a key with none; an existing key is left as it is.
    if (lastSectionOf(key) < 0)
        appendSection(key);
}

std::optional<Value> Document::value(QStringView key, QStringView name) const
{
    // Sections are searched newest first and the first holding the name answers, matching index's
    // rule that a later line wins.
    const QString folded = name.toString().toCaseFolded();
    for (const qsizetype s : sectionsOf(key)) {
        const auto it = sections_[s].values.constFind(folded);
        if (it != sections_[s].values.cend())
            return valueOf(sections_[s].entries[*it]);
    }
    return std::nullopt;
}

QStringList Document::valueNames(QStringView key) const
{
    QStringList names;
    QSet<QString> seen;
    for (const qsizetype s : sectionsOf(key)) { // last section first
        const Section &section = sections_[s];
        QStringList own;
        // Walking each section backwards keeps only the entry values points at and the first
        // sighting across sections, so a repeated name is listed once, where its winning line
        // stands; the names end up in file order.
        for (qsizetype i = qsizetype(section.entries.size()) - 1; i >= 0; --i) {
            const auto value = valueOf(section.entries[i]);
            if (!value)
                continue;
            const QString folded = value->name.toCaseFolded();
            if (section.values.value(folded, -1) != i || seen.contains(folded))
                continue;
            seen.insert(folded);
            own.prepend(value->name);
        }
        names = own + names;
    }
    return names;
}

// Removes the other lines of the name in this section: the indexed line unless it is keep and,
// with repeatedNames, every other line of that name. With keep -1 the name leaves values;
// otherwise it points at keep.
void Document::removeValueLines(Section &section, const QString &folded, qsizetype keep)
{
    const auto it = section.values.find(folded);
    if (it == section.values.end())
        return;
    if (*it != keep)
        section.entries[*it].removed = true;
    if (section.repeatedNames) {
        for (qsizetype i = 0; i < qsizetype(section.entries.size()); ++i) {
            const auto value = i == keep ? std::nullopt : valueOf(section.entries[i]);
            if (value && value->name.toCaseFolded() == folded)
                section.entries[i].removed = true;
        }
    }
    if (keep < 0)
        section.values.erase(it);
    else
        *it = keep;
}

void Document::setValue(const QString &key, const Value &value)
{
    const QString folded = value.name.toCaseFolded();
    const std::vector<qsizetype> chain = sectionsOf(key);
    // The value is changed where its winning line stands, in the newest section of the chain
    // holding the name.
    qsizetype home = -1;
    for (const qsizetype s : chain)
        if (sections_[s].values.contains(folded)) {
            home = s;
            break;
        }
    if (home < 0) {
        // A new name goes into the key's newest section, or into a new section when the key has
        // none.
        Section &section = chain.empty() ? appendSection(key) : sections_[chain.front()];
        section.values.insert(folded, appendEntry(section, valueLine(value) + newline_));
        return;
    }
    Section &section = sections_[home];
    const qsizetype index = section.values.value(folded);
    Entry &entry = section.entries[index];
    Value changed = value;
    changed.name = valueOf(entry)->name; // an existing name keeps its spelling
    // The rewritten line keeps the old last line's ending; a run of continued lines becomes one
    // line.
    const QByteArrayView old = bytesOf(entry.lines);
    entry.lines = Lines{0, 0, valueLine(changed) + lineEnd(lastLine(old)).toByteArray(), true};
    // The name's other lines, in this section and in the key's older sections, are removed so that
    // only the new line remains.
    removeValueLines(section, folded, index);
    for (const qsizetype s : chain)
        if (s != home)
            removeValueLines(sections_[s], folded, -1);
}

// Removes the name from every section of the key; returns whether any held it.
bool Document::deleteValue(QStringView key, QStringView name)
{
    const QString folded = name.toString().toCaseFolded();
    bool existed = false;
    for (const qsizetype s : sectionsOf(key)) {
        if (sections_[s].values.contains(folded)) {
            existed = true;
            removeValueLines(sections_[s], folded, -1);
        }
    }
    return existed;
}

// Marks every value line removed and clears each index; the headers and all other lines stay.
void Document::eraseValues(QStringView key)
{
    for (const qsizetype s : sectionsOf(key)) {
        Section &section = sections_[s];
        for (Entry &entry : section.entries)
            if (entry.isValue)
                entry.removed = true;
        section.values.clear();
    }
}

} // namespace platform::registry::regfile
