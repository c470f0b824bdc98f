#pragma once

// Builds data packets byte by byte, as the table file layout describes them, for tests that
// need packets the original class library writes but this system never does.

#include <QByteArray>

#include <cstring>

#include <initializer_list>

namespace packetbytes {

struct Bytes
{
    QByteArray b;
    Bytes &u8(unsigned v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes &u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes &u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes &u64(quint64 v) { return u32(quint32(v)).u32(quint32(v >> 32)); }
    Bytes &real(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return u64(bits);
    }
    Bytes &raw(QByteArrayView v)
    {
        b.append(v.data(), v.size());
        return *this;
    }
    // u8 length + bytes: field and parameter names.
    Bytes &name(QByteArrayView v) { return u8(unsigned(v.size())).raw(v); }
    Bytes &add(const Bytes &other) { return raw(other.b); }
};

// A field descriptor with its parameters (already encoded).
inline Bytes field(QByteArrayView name, quint32 type, unsigned attributes = 0,
                   std::initializer_list<Bytes> params = {})
{
    Bytes f;
    f.name(name).u32(type).u16(attributes).u16(unsigned(params.size()));
    for (const Bytes &p : params)
        f.add(p);
    return f;
}

inline Bytes subtype(QByteArrayView text)
{
    Bytes p;
    return p.name("SUBTYPE").u32(0x00490002).u16(unsigned(text.size() + 1)).raw(text).u8(0);
}

inline Bytes width16(unsigned w)
{
    Bytes p;
    return p.name("WIDTH").u32(0x00020002).u16(w);
}

inline Bytes int32Param(QByteArrayView name, quint32 value)
{
    Bytes p;
    return p.name(name).u32(0x00010004).u32(value);
}

// A string parameter as the class library writes one: a u16 length that counts the NUL.
inline Bytes textParam(QByteArrayView name, QByteArrayView text)
{
    Bytes p;
    return p.name(name).u32(0x00490002).u16(unsigned(text.size() + 1)).raw(text).u8(0);
}

// The whole packet: header, descriptors, table parameters, rows.
inline QByteArray packet(std::initializer_list<Bytes> fields, std::initializer_list<Bytes> params,
                         unsigned rowCount, const Bytes &rows)
{
    Bytes body;
    for (const Bytes &f : fields)
        body.add(f);
    body.u16(unsigned(params.size()));
    for (const Bytes &p : params)
        body.add(p);
    Bytes h;
    h.u32(0xBDE01996).u16(1).u16(0).u32(24).u16(unsigned(fields.size())).u32(rowCount).u32(3);
    h.u16(unsigned(24 + body.b.size()));
    return h.b + body.b + rows.b;
}

} // namespace packetbytes
