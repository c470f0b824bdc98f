/*
 * Answers type questions from the packetTypes table. It finds the entry a field type is written
 * with, the entry a binary column or XML field description reads as, and the SUBTYPE and width
 * parameters a field is written with. Every lookup scans the table in order and takes the first
 * entry that matches, so the entry order decides between candidates.
 */
#include "platform/data/packettypes.h"

namespace platform::data::packettypes {

namespace {

bool readsSize(quint8 sizes, quint32 size)
{
    // The size must be exactly 1, 2, 4 or 8. Without that check, size 3 against size1|size2 would
    // give 3 & 3, which is nonzero, and would pass.
    return (size == 1 || size == 2 || size == 4 || size == 8) && (sizes & size);
}

bool marks(const char *subType, const QString &text, Qt::CaseSensitivity cs)
{
    // A null or "*" marker accepts any text, even empty. That is why marked entries such as
    // AutoInc must come before unmarked ones of the same code.
    if (!subType)
        return true;
    if (subType[0] == '*')
        return true;
    return text.compare(QLatin1String(subType), cs) == 0;
}

} // namespace

const PacketType &packetTypeOf(FieldType type)
{
    for (const PacketType &t : packetTypes)
        if (t.type == type)
            return t;
    Q_UNREACHABLE();
}

const PacketType *packetTypeOfColumn(quint32 code, bool variable, quint32 size,
                                     const QString &subType)
{
    for (const PacketType &t : packetTypes) {
        if (t.code != code)
            continue;
        bool fits = false;
        switch (t.shape) {
        case Shape::Fixed:
            fits = !variable && readsSize(t.readSizes, size);
            break;
        case Shape::Sized:
            // BCD takes 1 to 64 bytes. A size of 0 never reads as a sized type.
            fits = !variable && size > 0 && (code != TBcd || size <= 64);
            break;
        case Shape::Prefixed:
        case Shape::Blob:
            fits = variable && readsSize(t.readSizes, size);
            break;
        }
        if (fits && marks(t.subType, subType, Qt::CaseInsensitive))
            return &t;
    }
    return nullptr;
}

const PacketType *packetTypeOfXml(const QString &xmlName, const QString &subType, int width)
{
    for (const PacketType &t : packetTypes) {
        if (xmlName != QLatin1String(t.xmlName))
            continue;
        // A bin.hex field without a positive width skips fixed bytes. With no SUBTYPE, such a
        // field falls through to Blob.
        if (t.shape == Shape::Sized && t.code == TBytes && width <= 0)
            continue;
        const char *marker = t.xmlSubType ? t.xmlSubType : t.subType;
        if (marks(marker, subType, Qt::CaseSensitive))
            return &t;
    }
    return nullptr;
}

QByteArray subTypeOf(const FieldDef &def)
{
    const char *subType = packetTypeOf(def.type).subType;
    if (!subType)
        return {};
    // For "*" the field's own SUBTYPE is written.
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

} // namespace platform::data::packettypes
