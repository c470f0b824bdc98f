#pragma once

// The registry store's file: the regedit export format ("Windows Registry Editor Version 5.00",
// [HKEY_...\Key] sections, "Name"="text", dword:, hex:, hex(N):), in UTF-8 or, as regedit
// writes it, in UTF-16 with a byte-order mark.
//
// The document keeps the file's bytes: every line that is not changed is written back exactly as
// it was read, also lines that are not valid UTF-8 or that are not understood (comments, damaged
// or foreign lines). Parsing takes time in proportion to the file's size; keys and values are
// found through hash tables.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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
    QString name = {}; // "" is the key's default value (@)
    ValueType type = ValueType::String;
    QString text = {};     // String, ExpandString
    quint32 dword = 0;     // Integer
    QByteArray bytes = {}; // Binary, Unknown
    int rawType = 0;       // the N of hex(N): for Unknown
};

class Document
{
public:
    // A store without any key (a missing file).
    Document();

    // nullopt when the bytes cannot be written back whole: UTF-16 text that is damaged (an odd
    // number of bytes, a lone surrogate). Anything else parses.
    static std::optional<Document> parse(const QByteArray &fileData);
    QByteArray serialize() const;

    // Key names are full paths ("HKEY_LOCAL_MACHINE\Software\..."), compared without regard to
    // case, as are value names.

    // Whether the key exists: its own section, or one below it.
    bool keyExists(QStringView key) const;
    // Every key with a section of its own, as spelt in the file.
    QStringList keyNames() const;
    void addKey(const QString &key);

    std::optional<Value> value(QStringView key, QStringView name) const;
    QStringList valueNames(QStringView key) const;
    // Sets the value, adding the key when needed; an existing value keeps its name's spelling
    // and its place.
    void setValue(const QString &key, const Value &value);
    // Returns whether the value existed.
    bool deleteValue(QStringView key, QStringView name);
    void eraseValues(QStringView key);

private:
    // A physical line or run of lines: a slice of the file's bytes, or bytes of its own once
    // written by us. Line ends included.
    struct Lines
    {
        qsizetype begin = 0;
        qsizetype size = 0;
        QByteArray own;
        bool owned = false;
    };
    struct Entry
    {
        Lines lines;
        bool isValue = false;
        bool removed = false;
    };
    struct Section
    {
        Lines header; // "[...]" line; none for the lines before the first section
        QString folded;
        bool named = false;      // false: the lines before the first section, or a name not UTF-8
        qsizetype previous = -1; // the earlier section of the same key
        std::vector<Entry> entries;
        // Built when the key is first asked for: the lines of keys nobody asks for are only
        // kept. Entry::isValue is known from then on.
        bool indexed = false;
        QHash<QString, qsizetype> values; // folded value name -> its last entry
        bool repeatedNames = false;       // a value name occurs on more than one line
    };
    enum class Encoding
    {
        Utf8,
        Utf8Bom,
        Utf16Le
    };

    QByteArrayView bytesOf(const Lines &lines) const;
    std::optional<Value> valueOf(const Entry &entry) const;
    void index(const Section &section) const;
    // The sections of a key, last first, indexed.
    std::vector<qsizetype> sectionsOf(QStringView key) const;
    qsizetype lastSectionOf(QStringView key) const;
    Section &appendSection(const QString &key);
    // Returns the new entry's index.
    qsizetype appendEntry(Section &section, QByteArray line);
    // The document's last line (or run of lines); nullptr when it has none.
    const Lines *lastLines() const;
    // Makes sure the document's last line ends with a line end before a line goes after it.
    void endLastLine();
    void removeValueLines(Section &section, const QString &folded, qsizetype keep);

    QByteArray data_;
    Encoding encoding_ = Encoding::Utf8;
    QByteArray newline_ = "\n";
    std::vector<Section> sections_;
    QHash<QString, qsizetype> keys_; // folded key name -> its last section
};

} // namespace platform::registry::regfile
