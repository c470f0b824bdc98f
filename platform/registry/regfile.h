#pragma once

// The registry store's file: the regedit export format ("Windows Registry Editor Version 5.00",
// [HKEY_...\Key] sections, "Name"="text", dword:, hex:, hex(N):). Parsing never fails: a line
// that cannot be understood is kept as it was and written back unchanged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::registry::regfile {

enum class ValueType
{
    String,       // REG_SZ
    ExpandString, // REG_EXPAND_SZ
    Integer,      // REG_DWORD
    Binary,       // REG_BINARY
    Unknown       // any other hex(N): type, kept as bytes
};

struct Value
{
    QString name; // "" is the key's default value (@)
    ValueType type = ValueType::String;
    QString text;      // String, ExpandString
    quint32 dword = 0; // Integer
    QByteArray bytes;  // Binary, Unknown
    int rawType = 0;   // the N of hex(N): for Unknown
};

// A line of a section: a value, or a line kept verbatim (comments, damaged lines).
struct Entry
{
    std::optional<Value> value;
    QString raw;
};

struct Section
{
    QString name; // "HKEY_LOCAL_MACHINE\Software\..." as spelt in the file
    QList<Entry> entries;

    Value *find(QStringView valueName);
    const Value *find(QStringView valueName) const;
    QStringList valueNames() const;
};

struct Document
{
    QStringList preamble; // lines before the first section other than the format header
    QList<Section> sections;

    static Document parse(const QByteArray &fileData);
    QByteArray serialize() const;

    Section *find(QStringView keyName);
    const Section *find(QStringView keyName) const;
    // Whether the key exists: its own section or one below it.
    bool keyExists(QStringView keyName) const;
    Section &findOrAdd(const QString &keyName);
};

// Key names compare as Windows compares them: without regard to case.
bool sameName(QStringView a, QStringView b);

} // namespace platform::registry::regfile
