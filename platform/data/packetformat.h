#pragma once

// What the binary and the XML form of a data packet share, for their readers and writers only:
// the field types in one table (the binary type word, the SUBTYPE that marks some types, the XML
// fieldtype), the parameters of fields and tables, and names as XML can hold them.

#include "platform/data/rowstore.h"

#include <QString>

#include <optional>

namespace platform::data::packetformat {

constexpr quint32 VarFlag = 0x00400000;
constexpr quint32 ArrayFlag = 0x00800000;

enum TypeCode : quint32
{
    TInt = 1,
    TUInt = 2,
    TBool = 3,
    TFloat = 4,
    TBcd = 5,
    TDate = 6,
    TTime = 7,
    TTimeStamp = 8,
    TZString = 9,
    TBytes = 11,
};

enum class Shape : quint8
{
    Fixed,    // a value of a size the type word gives
    Sized,    // as many bytes as the field's size (BCD, fixed bytes, fixed strings)
    Prefixed, // a length prefix, then the bytes; a 1-byte prefix when the width allows
    Blob,     // a 4-byte length prefix, then the bytes
};

// Sizes as a bit set: the value sizes (Fixed) or the length-prefix sizes (Prefixed, Blob) that
// read as the type.
constexpr quint8 size1 = 1, size2 = 2, size4 = 4, size8 = 8;

struct PacketType
{
    FieldType type;
    quint32 code;
    Shape shape;
    quint32 size;        // Fixed: the value size written
    quint8 readSizes;    // Fixed, Prefixed and Blob: the sizes read as this type
    const char *subType; // the SUBTYPE that marks the type in both forms; "*" any; null none
    const char *xmlName; // fieldtype of the XML form
    const char *xmlSubType = nullptr; // the XML form's SUBTYPE where it alone marks the type
};

// The first entry of a field type is the one written; later ones are only read.
inline constexpr PacketType packetTypes[] = {
    {FieldType::AutoInc, TInt, Shape::Fixed, 4, size4, "Autoinc", "i4"},
    {FieldType::Integer, TInt, Shape::Fixed, 4, size4, nullptr, "i4"},
    {FieldType::SmallInt, TInt, Shape::Fixed, 2, size1 | size2, nullptr, "i2"},
    {FieldType::LargeInt, TInt, Shape::Fixed, 8, size8, nullptr, "i8"},
    {FieldType::LargeInt, TUInt, Shape::Fixed, 8, size4, nullptr, "i8"},
    {FieldType::Word, TUInt, Shape::Fixed, 2, size1 | size2, nullptr, "ui2"},
    {FieldType::Boolean, TBool, Shape::Fixed, 2, size1 | size2 | size4, nullptr, "boolean"},
    {FieldType::Float, TFloat, Shape::Fixed, 8, size4 | size8, nullptr, "r8"},
    {FieldType::Date, TDate, Shape::Fixed, 4, size4, nullptr, "date"},
    {FieldType::Time, TTime, Shape::Fixed, 4, size4, nullptr, "time"},
    {FieldType::DateTime, TTimeStamp, Shape::Fixed, 8, size8, nullptr, "dateTime"},
    {FieldType::Bcd, TBcd, Shape::Sized, 0, 0, nullptr, "fixed"},
    {FieldType::String, TZString, Shape::Prefixed, 0, size1 | size2 | size4, nullptr, "string"},
    {FieldType::String, TZString, Shape::Sized, 0, 0, nullptr, "string"},
    {FieldType::Memo, TBytes, Shape::Blob, 0, size4, "Text", "bin.hex"},
    {FieldType::FormattedMemo, TBytes, Shape::Blob, 0, size4, "Formatted", "bin.hex"},
    {FieldType::VarBytes, TBytes, Shape::Prefixed, 0, size1 | size2, nullptr, "bin.hex",
     "VarBytes"},
    {FieldType::Bytes, TBytes, Shape::Sized, 0, 0, nullptr, "bin.hex"},
    {FieldType::Blob, TBytes, Shape::Blob, 0, size4, "*", "bin.hex"},
};

// The entry a field type is written with.
const PacketType &packetTypeOf(FieldType type);

// The entry of a binary field description; null when no type of ours reads it.
const PacketType *packetTypeOfColumn(quint32 code, bool variable, quint32 size,
                                     const QString &subType);

// The entry of an XML field description; null when the fieldtype is unknown. A bin.hex field
// with a width is fixed bytes.
const PacketType *packetTypeOfXml(const QString &xmlName, const QString &subType, int width);

// The type word a field is written with.
quint32 typeWordOf(const FieldDef &def);

// The SUBTYPE a field is written with in each form; empty for none.
QByteArray subTypeOf(const FieldDef &def);
QByteArray xmlSubTypeOf(const FieldDef &def);

// Fields whose width the binary form holds in a WIDTH parameter, and the XML form in WIDTH.
bool hasWidthParam(FieldType type);
bool hasXmlWidth(FieldType type);

// --- Parameters ---

PacketParam int32Param(const QByteArray &name, qint32 value);
PacketParam uint16Param(const QByteArray &name, quint16 value);
PacketParam textParam(const QByteArray &name, const QByteArray &text); // u16 prefix, with NUL

// A parameter's value without its length prefix or element count, and that value read as
// the reader reads SUBTYPE (text up to a NUL) and WIDTH or DECIMALS (a little-endian number).
QByteArrayView paramValue(const PacketParam &p);
QString paramText(QByteArrayView value);
quint64 paramNumber(QByteArrayView value);

// The parameters a field is written with: those it was read with, else SUBTYPE, DECIMALS and
// WIDTH as its type needs. Read ones that say otherwise than the field (a WIDTH that is not its
// width, ...) are written as the field is, so that what is written reads back the same.
QList<PacketParam> fieldParamsOf(const FieldDef &def);

// The table parameters to write: the stored ones in their order, AUTOINCVALUE holding the
// table's next value (at the end when the packet had none).
QList<PacketParam> tableParamsOf(const QList<PacketParam> &params,
                                 std::optional<qint32> autoIncValue);
bool isAutoIncParam(const PacketParam &p);
// DATASET_DELTA set: the packet is a delta, not a table. One that says no (0, FALSE) is kept
// as any other parameter.
bool marksDelta(const PacketParam &p);

// A parameter's value in the XML form (a number, TRUE/FALSE, text, numbers separated by spaces
// for an array, base64 otherwise), and a parameter from it. The XML form does not carry the
// type: known parameters get theirs, others a 32-bit integer when the text is one written as
// such, else a string; so XML read and written back stays as it was.
QByteArray paramXmlText(const PacketParam &p);
// Throws DatabaseError for a value the parameter's type cannot hold.
PacketParam paramFromXml(const QByteArray &name, const QString &text);

// --- Rows ---

// Besides its values, a row held in a table costs its fixed part, its header, the allocator's
// bookkeeping and its places in the stored order, the index order and the view. Rows that hold
// next to nothing cost many times their bytes in a packet, so their number is bounded: their
// cost beyond the values may reach a fixed allowance plus a multiple of the packet's size.
bool rowsFitInMemory(qint64 rowCount, const RowLayout &layout, qint64 packetBytes);

// --- Text ---

// The private-use characters U+E000 + byte stand for the control bytes XML 1.0 cannot hold,
// not even as character references. This system's text is the code page's bytes, each read as
// the character of its own value, so the XML form never holds these characters otherwise.
constexpr char16_t XmlControlBase = 0xE000;
// Whether XML 1.0 forbids the character (a control character other than tab, LF and CR).
constexpr bool isXmlForbiddenControl(uint c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Bytes as attribute text: markup characters as entities; tab, LF and CR as character
// references, which a reader does not turn into spaces; the other control bytes as references
// to the characters that stand for them.
void appendXmlText(QByteArray &out, QByteArrayView bytes);
// The bytes that attribute text stands for; a character the code page cannot hold is '?'.
QByteArray xmlTextBytes(QStringView text);

// --- Names ---

// A field or parameter name (the code page's bytes) as the XML form writes it: each character
// an XML name cannot hold ('/', a space, parentheses, ':', a leading digit) as '_'.
QByteArray xmlName(QByteArray name);

} // namespace platform::data::packetformat
