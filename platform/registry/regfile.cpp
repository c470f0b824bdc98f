#include "platform/registry/regfile.h"

#include <QStringDecoder>
#include <QtEndian>

namespace platform::registry::regfile {

namespace {

const QString formatHeader = QStringLiteral("Windows Registry Editor Version 5.00");

bool isHeader(QStringView line)
{
    return line == formatHeader || line == u"REGEDIT4";
}

QString decode(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        const QString text = utf16(QByteArrayView(data).sliced(2));
        return QString::fromUtf8(text.toUtf8()); // unpaired surrogates become U+FFFD
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(data).sliced(3));
    return QString::fromUtf8(data);
}

// A quoted name or string starting at text[pos] == '"'; regedit escapes only '\' and '"'.
// Returns the position after the closing quote, or -1.
qsizetype readQuoted(QStringView text, qsizetype pos, QString &out)
{
    out.clear();
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            return i + 1;
        if (c == u'\\') {
            if (++i >= text.size())
                return -1;
            out += text[i];
        } else {
            out += c;
        }
    }
    return -1;
}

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

std::optional<QByteArray> parseHexBytes(QStringView text)
{
    QByteArray bytes;
    const QString compact = text.toString().remove(u' ').remove(u'\t');
    if (compact.isEmpty())
        return bytes;
    for (const QString &part : compact.split(u',')) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || byte > 0xFF)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(','));
}

QString fromUtf16Le(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(qFromLittleEndian<quint16>(bytes.constData() + i));
    if (text.endsWith(QChar(0))) // the terminator
        text.chop(1);
    return text;
}

QByteArray toUtf16Le(QStringView text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        const quint16 unit = c.unicode();
        bytes.append(char(unit & 0xFF)).append(char(unit >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

bool needsHexForm(QStringView text)
{
    if (!text.isValidUtf16())
        return true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

std::optional<Value> parseData(QStringView data, Value value)
{
    if (data.startsWith(u'"')) {
        const qsizetype end = readQuoted(data, 0, value.text);
        if (end < 0 || !data.mid(end).trimmed().isEmpty())
            return std::nullopt;
        value.type = ValueType::String;
        return value;
    }
    if (data.startsWith(u"dword:")) {
        const QStringView digits = data.mid(6).trimmed();
        bool ok = false;
        value.dword = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+'))
            return std::nullopt;
        value.type = ValueType::Integer;
        return value;
    }
    int rawType = 3;
    qsizetype colon = -1;
    if (data.startsWith(u"hex:")) {
        colon = 3;
    } else if (data.startsWith(u"hex(")) {
        const qsizetype close = data.indexOf(u"):");
        bool ok = false;
        rawType = close > 4 ? data.mid(4, close - 4).toInt(&ok, 16) : 0;
        if (!ok || rawType < 0)
            return std::nullopt;
        colon = close + 1;
    } else {
        return std::nullopt;
    }
    const auto bytes = parseHexBytes(data.mid(colon + 1));
    if (!bytes)
        return std::nullopt;
    switch (rawType) {
    case 1:
    case 2:
        value.type = rawType == 1 ? ValueType::String : ValueType::ExpandString;
        value.text = fromUtf16Le(*bytes);
        return value;
    case 3:
        value.type = ValueType::Binary;
        value.bytes = *bytes;
        return value;
    case 4:
        if (bytes->size() == 4) {
            value.type = ValueType::Integer;
            value.dword = qFromLittleEndian<quint32>(bytes->constData());
            return value;
        }
        break;
    default:
        break;
    }
    value.type = ValueType::Unknown;
    value.rawType = rawType;
    value.bytes = *bytes;
    return value;
}

std::optional<Value> parseValue(QStringView line)
{
    Value value;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else if (line.startsWith(u'"')) {
        pos = readQuoted(line, 0, value.name);
        if (pos < 0)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    QStringView rest = line.mid(pos).trimmed();
    if (!rest.startsWith(u'='))
        return std::nullopt;
    return parseData(rest.mid(1).trimmed(), std::move(value));
}

QString serializeValue(const Value &v)
{
    QString line = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    line += u'=';
    switch (v.type) {
    case ValueType::String:
        if (needsHexForm(v.text))
            line += QStringLiteral("hex(1):") + hexBytes(toUtf16Le(v.text));
        else
            line += quoted(v.text);
        break;
    case ValueType::ExpandString:
        line += QStringLiteral("hex(2):") + hexBytes(toUtf16Le(v.text));
        break;
    case ValueType::Integer:
        line += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'));
        break;
    case ValueType::Binary:
        line += QStringLiteral("hex:") + hexBytes(v.bytes);
        break;
    case ValueType::Unknown:
        line += QStringLiteral("hex(%1):").arg(v.rawType, 0, 16) + hexBytes(v.bytes);
        break;
    }
    return line;
}

// A hex value may run over several lines, each but the last ending in '\'.
bool continues(QStringView line)
{
    const QStringView text = line.trimmed();
    return (text.startsWith(u'"') || text.startsWith(u'@')) && text.endsWith(u'\\') &&
           text.contains(u"=hex");
}

} // namespace

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Value *Section::find(QStringView valueName)
{
    for (Entry &e : entries)
        if (e.value && sameName(e.value->name, valueName))
            return &*e.value;
    return nullptr;
}

const Value *Section::find(QStringView valueName) const
{
    return const_cast<Section *>(this)->find(valueName);
}

QStringList Section::valueNames() const
{
    QStringList names;
    for (const Entry &e : entries)
        if (e.value)
            names << e.value->name;
    return names;
}

Document Document::parse(const QByteArray &fileData)
{
    Document doc;
    QStringList lines = decode(fileData).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    Section *current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || (!current && isHeader(trimmed)))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !trimmed.startsWith(u"[-")) {
            current = &doc.findOrAdd(trimmed.mid(1, trimmed.size() - 2));
            continue;
        }
        if (!current) {
            doc.preamble << line;
            continue;
        }
        // A hex value may run over the following lines, each but the last ending in '\'; a
        // blank line or a section ends it. A broken run leaves only its first line unreadable.
        QString logical = trimmed;
        qsizetype last = i;
        if (continues(trimmed)) {
            while (logical.endsWith(u'\\') && last + 1 < lines.size()) {
                const QString next = lines[last + 1].trimmed();
                if (next.isEmpty() || next.startsWith(u'['))
                    break;
                logical.chop(1);
                logical += next;
                ++last;
            }
        }
        auto value = logical.endsWith(u'\\') ? std::nullopt : parseValue(logical);
        if (!value) {
            current->entries.append(Entry{std::nullopt, line});
            continue;
        }
        i = last;
        if (Value *existing = current->find(value->name))
            *existing = std::move(*value); // a later line for the same name wins, as on import
        else
            current->entries.append(Entry{std::move(value), {}});
    }
    return doc;
}

QByteArray Document::serialize() const
{
    QString out = formatHeader + u'\n';
    for (const QString &line : preamble)
        out += line + u'\n';
    for (const Section &s : sections) {
        out += QStringLiteral("\n[") + s.name + QStringLiteral("]\n");
        for (const Entry &e : s.entries) {
            out += (e.value ? serializeValue(*e.value) : e.raw) + u'\n';
            // A kept line ending in '\' must not take the next line in as its continuation.
            if (!e.value && e.raw.trimmed().endsWith(u'\\'))
                out += u'\n';
        }
    }
    return out.toUtf8();
}

Section *Document::find(QStringView keyName)
{
    for (Section &s : sections)
        if (sameName(s.name, keyName))
            return &s;
    return nullptr;
}

const Section *Document::find(QStringView keyName) const
{
    return const_cast<Document *>(this)->find(keyName);
}

bool Document::keyExists(QStringView keyName) const
{
    for (const Section &s : sections) {
        if (sameName(s.name, keyName))
            return true;
        if (s.name.size() > keyName.size() && s.name[keyName.size()] == u'\\' &&
            sameName(QStringView(s.name).left(keyName.size()), keyName))
            return true;
    }
    return false;
}

Section &Document::findOrAdd(const QString &keyName)
{
    if (Section *s = find(keyName))
        return *s;
    sections.append(Section{keyName, {}});
    return sections.last();
}

} // namespace platform::registry::regfile
