/*
 * Maps field types to the packet's column type descriptions and back, and reads and writes the
 * typed parameters of fields and tables. A type word packs the type code shifted left by 16 with
 * the size in the low 16 bits, plus the VarFlag and ArrayFlag bits. packetTypeOfColumn and
 * packetTypeOfXml search the packetTypes table by code and size or by XML name and subtype, while
 * packetTypeOf searches it by field type. Parameters are built as little-endian bytes by
 * int32Param, uint16Param and textParam, read back with paramValue, paramText and paramNumber, and
 * written as XML text through paramXmlText and appendXmlText.
 */
#include "platform/data/packetformat.h"

#include <QtEndian>

#include <cstring>

namespace platform::data::packetformat {

namespace {

bool readsSize(quint8 sizes, quint32 size)
{
    // True only for 1, 2, 4 or 8 when that value is also set as a bit in the mask; a mask of 6,
    // for example, accepts 2 and 4.
    return (size == 1 || size == 2 || size == 4 || size == 8) && (sizes & size);
}

bool marks(const char *subType, const QString &text)
{
    // A null subtype, or one starting with '*', marks any text; otherwise the comparison ignores
    // case.
    if (!subType || subType[0] == '*')
        return true;
    return text.compare(QLatin1String(subType), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void badParam(const QByteArray &name, const QString &text)
{
    throw DatabaseError(QStringLiteral("Invalid XML data packet: '%1' is not a valid value of "
                                       "parameter '%2'")
                            .arg(text, QString::fromLatin1(name)));
}

template <typename T> void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// A fixed-size value as XML text: numbers and booleans as such, text up to its NUL, other bytes
// in base64.
QByteArray scalarText(quint32 code, QByteArrayView v)
{
    const qsizetype size = v.size();
    const bool integral = size == 1 || size == 2 || size == 4 || size == 8;
    quint64 raw = 0;
    // Reads the bytes little-endian into raw, last byte first, so bytes 34 12 give 0x1234. Other
    // sizes leave raw at 0 and end in base64 below.
    for (qsizetype i = size - 1; integral && i >= 0; --i)
        raw = (raw << 8) | uchar(v[i]);
    switch (code) {
    case TInt:
        if (integral) {
            // Sign extension: shifts the value to the top bits and back arithmetically, so for
            // size 1 the byte FF gives -1.
            const int shift = int(64 - 8 * size);
            return QByteArray::number(qint64(raw << shift) >> shift);
        }
        break;
    case TUInt:
        if (integral)
            return QByteArray::number(raw);
        break;
    case TBool:
        if (integral)
            return raw ? "TRUE" : "FALSE";
        break;
    case TFloat:
        // Floats are reinterpreted from raw's bits; 17 and 9 significant digits are enough to read
        // a double and a float back exactly.
        if (size == 8) {
            double d;
            std::memcpy(&d, &raw, 8);
            return QByteArray::number(d, 'g', 17);
        }
        if (size == 4) {
            float f;
            const auto bits = quint32(raw);
            std::memcpy(&f, &bits, 4);
            return QByteArray::number(double(f), 'g', 9);
        }
        break;
    case TZString: {
        const qsizetype nul = v.indexOf('\0');
        return (nul >= 0 ? v.first(nul) : v).toByteArray();
    }
    default:
        break;
    }
    // Reached by every case that did not return, unknown codes included.
    return v.toByteArray().toBase64();
}

bool isOneOf(const QByteArray &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

const PacketType &packetTypeOf(FieldType type)
{
    for (const PacketType &t : packetTypes)
        if (t.type == type)
            return t;
    // Every FieldType must have an entry in packetTypes.
    Q_UNREACHABLE();
}

const PacketType *packetTypeOfColumn(quint32 code, bool variable, quint32 size,
                                     const QString &subType)
{
    // Returns the first entry whose code matches, whose shape agrees with the variable flag and
    // size, and whose subtype marks the given one; null when none does.
    for (const PacketType &t : packetTypes) {
        if (t.code != code)
            continue;
        bool fits = false;
        switch (t.shape) {
        case Shape::Fixed:
            fits = !variable && readsSize(t.readSizes, size);
            break;
        case Shape::Sized:
            // Sized types accept any positive size, and TBcd accepts at most 64.
            fits = !variable && size > 0 && (code != TBcd || size <= 64);
            break;
        case Shape::Prefixed:
        case Shape::Blob:
            fits = variable && readsSize(t.readSizes, size);
            break;
        }
        if (fits && marks(t.subType, subType))
            return &t;
    }
    return nullptr;
}

const PacketType *packetTypeOfXml(const QString &xmlName, const QString &subType, int width)
{
    for (const PacketType &t : packetTypes) {
        if (xmlName != QLatin1String(t.xmlName))
            continue;
        // A sized TBytes entry needs a positive width; otherwise the search goes on to later
        // entries with the same name.
        if (t.shape == Shape::Sized && t.code == TBytes && width <= 0)
            continue;
        // An entry's XML subtype, where it has one, takes precedence over its column subtype.
        const char *marker = t.xmlSubType ? t.xmlSubType : t.subType;
        if (marks(marker, subType))
            return &t;
    }
    return nullptr;
}

QByteArray subTypeOf(const FieldDef &def)
{
    const char *subType = packetTypeOf(def.type).subType;
    if (!subType)
        return {};
    // A '*' subtype is replaced by the field's own subtype from the definition.
    return subType[0] == '*' ? def.subType.toLatin1() : QByteArray(subType);
}

QByteArray xmlSubTypeOf(const FieldDef &def)
{
    const char *xmlSubType = packetTypeOf(def.type).xmlSubType;
    return xmlSubType ? QByteArray(xmlSubType) : subTypeOf(def);
}

bool hasWidthParam(FieldType type)
{
    return type == FieldType::String || type == FieldType::VarBytes;
}

bool hasXmlWidth(FieldType type)
{
    return hasWidthParam(type) || type == FieldType::Bytes || type == FieldType::Bcd;
}

PacketParam int32Param(const QByteArray &name, qint32 value)
{
    // The type word is the TInt code in the high half and size 4 in the low half, with no flags.
    PacketParam p{name, (TInt << 16) | 4, {}};
    appendLittleEndian(p.value, value);
    return p;
}

PacketParam uint16Param(const QByteArray &name, quint16 value)
{
    PacketParam p{name, (TUInt << 16) | 2, {}};
    appendLittleEndian(p.value, value);
    return p;
}

PacketParam textParam(const QByteArray &name, const QByteArray &text)
{
    // A variable value with a 2-byte length prefix that counts the text plus its NUL, so "ab" is
    // stored as 03 00 'a' 'b' 00.
    PacketParam p{name, VarFlag | (TZString << 16) | 2, {}};
    appendLittleEndian(p.value, quint16(text.size() + 1));
    p.value += text;
    p.value += '\0';
    return p;
}

QByteArrayView paramValue(const PacketParam &p)
{
    const QByteArrayView v = p.value;
    // Arrays start with a 4-byte count, and variable values with a prefix as long as the type
    // word's size; both are skipped here. A value shorter than the skip gives an empty view.
    const qsizetype skip = (p.type & ArrayFlag) ? 4 : (p.type & VarFlag) ? (p.type & 0xFFFF) : 0;
    return skip <= v.size() ? v.sliced(skip) : QByteArrayView();
}

QString paramText(QByteArrayView value)
{
    const qsizetype nul = value.indexOf('\0');
    return QString::fromLatin1(nul >= 0 ? value.first(nul) : value);
}

quint64 paramNumber(QByteArrayView value)
{
    quint64 v = 0;
    // Reads up to 8 bytes little-endian; any bytes beyond the first 8 are ignored.
    for (qsizetype i = std::min<qsizetype>(value.size(), 8) - 1; i >= 0; --i)
        v = (v << 8) | uchar(value[i]);
    return v;
}

namespace {

// The width a reader gives a string or byte field whose WIDTH it does not find.
int widthWithoutParam(const FieldDef &def, quint32 typeWord)
{
    // The prefix size in the type word chooses between the short and the long default width.
    const bool shortPrefix = (typeWord & 0xFFFF) == 1;
    if (def.type == FieldType::String)
        return shortPrefix ? 253 : 65535;
    return shortPrefix ? 255 : 65535;
}

} // namespace

quint32 typeWordOf(const FieldDef &def)
{
    const PacketType &t = packetTypeOf(def.type);
    switch (t.shape) {
    case Shape::Fixed:
        return (t.code << 16) | t.size;
    case Shape::Sized:
        return (t.code << 16) | quint32(def.size);
    case Shape::Prefixed: // the prefix must hold the width and, for strings, the NUL of ""
        // For example, a String of size 253 needs 254 and gets a 1-byte prefix, while size 254
        // needs 255, which is not below 255, and gets a 2-byte one.
        return VarFlag | (t.code << 16) |
               (def.size + (def.type == FieldType::String ? 1 : 0) < 255 ? 1 : 2);
    case Shape::Blob:
        return VarFlag | (t.code << 16) | 4;
    }
    Q_UNREACHABLE();
}

QList<PacketParam> fieldParamsOf(const FieldDef &def)
{
    const quint32 typeWord = typeWordOf(def);
    const QByteArray subType = subTypeOf(def);
    const bool decimals = def.type == FieldType::Bcd;
    const bool width = hasWidthParam(def.type);
    // Starts from the field's stored params, so their order and any params not handled below are
    // kept; the known ones are rewritten only where they disagree with the definition.
    QList<PacketParam> params = def.params;
    bool hasSubType = false, hasDecimals = false, hasWidth = false;
    for (PacketParam &p : params) {
        if (p.name == "SUBTYPE" && !subType.isEmpty()) {
            hasSubType = true;
            // The subtype is compared ignoring case; for blobs the text must also match
            // def.subType exactly, case included.
            if (paramText(paramValue(p)).compare(QLatin1String(subType), Qt::CaseInsensitive) !=
                    0 ||
                (def.type == FieldType::Blob && paramText(paramValue(p)) != def.subType))
                p = textParam("SUBTYPE", subType);
        } else if (p.name == "DECIMALS" && decimals) {
            hasDecimals = true;
            // The stored value is capped at 255 before the comparison.
            if (std::min<quint64>(paramNumber(paramValue(p)), 255) != quint64(def.decimals))
                p = uint16Param("DECIMALS", quint16(def.decimals));
        } else if (p.name == "WIDTH" && width) {
            hasWidth = true;
            const quint64 stored = std::min<quint64>(paramNumber(paramValue(p)), 65535);
            if (stored != quint64(def.size))
                p = uint16Param("WIDTH", quint16(def.size));
        }
    }
    if (!subType.isEmpty() && !hasSubType)
        params.append(textParam("SUBTYPE", subType));
    // DECIMALS is added only when it is nonzero.
    if (decimals && def.decimals && !hasDecimals)
        params.append(uint16Param("DECIMALS", quint16(def.decimals)));
    // A missing WIDTH is added when the field has no stored params, or when its size differs from
    // the width a reader assumes without WIDTH. Only a field that has stored params and the
    // default size goes without one.
    if (width && !hasWidth &&
        (def.params.isEmpty() || def.size != widthWithoutParam(def, typeWord)))
        params.append(uint16Param("WIDTH", quint16(def.size)));
    return params;
}

bool isAutoIncParam(const PacketParam &p)
{
    // Only a fixed 4-byte value counts, which is the shape int32Param writes.
    return p.name == "AUTOINCVALUE" && !(p.type & (ArrayFlag | VarFlag)) && p.value.size() == 4;
}

bool marksDelta(const PacketParam &p)
{
    if (p.name != "DATASET_DELTA")
        return false;
    const QByteArrayView value = paramValue(p);
    // The type code sits in bits 16 to 21. A text value counts as set unless it is empty, "0" or
    // FALSE in any case; any other value counts as set when any byte is nonzero.
    if (((p.type >> 16) & 0x3F) == TZString) {
        const QString text = paramText(value);
        return !(text.isEmpty() || text == QLatin1String("0") ||
                 text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0);
    }
    return std::any_of(value.begin(), value.end(), [](char c) { return c != 0; });
}

QList<PacketParam> tableParamsOf(const QList<PacketParam> &params,
                                 std::optional<qint32> autoIncValue)
{
    QList<PacketParam> out;
    bool placed = false;
    for (const PacketParam &p : params) {
        // The first AUTOINCVALUE param is replaced in its place and later ones are dropped; when
        // there is none, the new one goes at the end. Without autoIncValue every param is copied.
        if (!autoIncValue || !isAutoIncParam(p)) {
            out.append(p);
        } else if (!placed) {
            out.append(int32Param("AUTOINCVALUE", *autoIncValue));
            placed = true;
        }
    }
    if (autoIncValue && !placed)
        out.append(int32Param("AUTOINCVALUE", *autoIncValue));
    return out;
}

QByteArray paramXmlText(const PacketParam &p)
{
    const quint32 code = (p.type >> 16) & 0x3F;
    const qsizetype size = p.type & 0xFFFF;
    const QByteArrayView v = p.value;
    // Integer arrays with fixed-size elements become their elements joined by spaces. The count
    // comes from the bytes after the 4-byte count, not from the count itself: 8 such bytes of
    // size-2 elements give four numbers.
    if ((p.type & ArrayFlag) && !(p.type & VarFlag) && size > 0 && v.size() >= 4 &&
        (code == TInt || code == TUInt)) {
        const qsizetype count = (v.size() - 4) / size;
        QByteArrayList parts;
        for (qsizetype k = 0; k < count; ++k)
            parts.append(scalarText(code, v.sliced(4 + k * size, size)));
        return parts.join(' ');
    }
    // Other arrays, and variable values shorter than their prefix, are written as base64 of all
    // their bytes.
    if ((p.type & ArrayFlag) || ((p.type & VarFlag) && v.size() < size))
        return v.toByteArray().toBase64();
    if (p.type & VarFlag) {
        // Skips the prefix; text is cut at its NUL, and other variable values are written as
        // base64.
        const QByteArrayView bytes = v.sliced(size);
        return code == TZString ? scalarText(TZString, bytes) : bytes.toByteArray().toBase64();
    }
    return scalarText(code, v);
}

PacketParam paramFromXml(const QByteArray &name, const QString &text)
{
    bool ok = false;
    // Known names are parsed strictly, and an unreadable value throws. Any other name becomes an
    // int32 when the text is exactly a number's canonical form, and text otherwise.
    if (isOneOf(name, {"AUTOINCVALUE", "LCID"})) {
        const qint32 v = text.toInt(&ok);
        if (!ok)
            badParam(name, text);
        return int32Param(name, v);
    }
    if (isOneOf(name, {"WIDTH", "DECIMALS"})) {
        const quint16 v = text.toUShort(&ok);
        if (!ok)
            badParam(name, text);
        return uint16Param(name, v);
    }
    if (isOneOf(name, {"DEFAULT_ORDER", "PRIMARY_KEY", "UNIQUE_KEY"})) {
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        PacketParam p{name, ArrayFlag | (TUInt << 16) | 2, {}};
        appendLittleEndian(p.value, quint32(parts.size()));
        for (const QString &part : parts) {
            appendLittleEndian(p.value, part.toUShort(&ok));
            if (!ok)
                badParam(name, text);
        }
        return p;
    }
    const qint32 number = text.toInt(&ok);
    // The round-trip check keeps text such as "007" as text, so it is written back unchanged.
    if (ok && QString::number(number) == text)
        return int32Param(name, number);
    const QByteArray bytes = xmlTextBytes(text);
    // textParam's 16-bit prefix must hold the size plus the NUL, so text of 0xFFFF bytes or more
    // is refused; the error shows only its first 20 characters.
    if (bytes.size() >= 0xFFFF)
        badParam(name, text.left(20) + QStringLiteral("..."));
    return textParam(name, bytes);
}

bool rowsFitInMemory(qint64 rowCount, const RowLayout &layout, qint64 packetBytes)
{
    // Compares an estimate of memory for all rows (the fixed part plus a per-row overhead) with an
    // allowance of 256 MiB plus 8 bytes per packet byte; a 1 MiB packet allows 264 MiB.
    constexpr qint64 CostBeyondFixedPart = sizeof(Row) + 16 + 3 * sizeof(void *);
    constexpr qint64 Allowance = qint64(256) << 20;
    constexpr qint64 PerPacketByte = 8;
    return rowCount * (qint64(layout.fixedSize()) + CostBeyondFixedPart) <=
           Allowance + PerPacketByte * packetBytes;
}

void appendXmlText(QByteArray &out, QByteArrayView bytes)
{
    for (char ch : bytes) {
        const auto c = uchar(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
        case '\n':
        case '\r':
            // Written as decimal references, e.g. a tab as &#9;.
            out += "&#" + QByteArray::number(c) + ';';
            break;
        default:
            // Control bytes that XML forbids are moved up by XmlControlBase and written as hex
            // references; xmlTextBytes maps them back.
            if (isXmlForbiddenControl(c))
                out += "&#x" + QByteArray::number(XmlControlBase + c, 16).toUpper() + ';';
            else
                out += ch;
        }
    }
}

QByteArray xmlTextBytes(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The inverse of appendXmlText: characters below 0x100 become their Latin-1 byte, those in
        // the control range go back to bytes 0 to 0x1F, and anything else becomes '?'.
        if (c < 0x100)
            bytes[i] = char(c);
        else if (c >= XmlControlBase && c < XmlControlBase + 0x20)
            bytes[i] = char(c - XmlControlBase);
        else
            bytes[i] = '?';
    }
    return bytes;
}

QByteArray xmlName(QByteArray name)
{
    // A byte that may not start a name becomes '_', except that from the second byte on digits,
    // '-', '.' and 0xB7 may stay; "1a b" becomes "_a_b".
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = uchar(name[i]);
        // Read as Latin-1, as the XML reader reads the code page's bytes.
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
        const bool inner = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
        if (!start && !(i > 0 && inner))
            name[i] = '_';
    }
    return name;
}

} // namespace platform::data::packetformat
