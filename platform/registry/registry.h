#pragma once

// The settings store in the registry's shape: keys under a root key, typed values (REG_SZ,
// REG_DWORD, REG_BINARY). It lives in one text file in the regedit export format, by default
// $XDG_CONFIG_HOME/mirobel/registry.reg, or the file named by MIROBEL_REGISTRY.
//
// Outside a batch every read looks at the file as it is now, and every write is a
// read-modify-write of the whole file under a lock file and an atomic rename, so programs writing
// at the same time never lose each other's values. A batch reads the file once and answers every
// read from that copy; its writes collect in memory and reach the file in one locked
// read-modify-write when it is committed, over whatever other programs wrote meanwhile.
//
// A store file that exists but cannot be read whole (not a regular file, unreadable, larger than
// a store can be, damaged UTF-16) reads as holding no key and is never written: writing it would
// lose every value in it. A missing file is an empty store. Key paths and value names are
// compared without regard to case.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::registry {

namespace regfile {
struct Value;
}

enum HKEY
{
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS
};

// What reads and writes of the store throw; what() is the text for the error box.
class ERegistryException : public std::runtime_error
{
public:
    explicit ERegistryException(const QString &message);
};

class Registry
{
public:
    // storePath empty: MIROBEL_REGISTRY, else $XDG_CONFIG_HOME/mirobel/registry.reg.
    explicit Registry(const QString &storePath = {});

    Registry(const Registry &other);
    Registry &operator=(const Registry &other);
    Registry(Registry &&) noexcept;
    Registry &operator=(Registry &&) noexcept;
    ~Registry(); // an uncommitted batch is dropped

    static QString defaultStorePath();
    QString storePath() const { return path_; }

    // Reads the store once for the reads and writes that follow, until commitBatch() or
    // cancelBatch(). A batch already running goes on.
    void beginBatch();
    // Writes what the batch changed, in one locked read-modify-write, and ends the batch.
    // False when the store could not be written: then none of the batch's changes are.
    bool commitBatch();
    // Ends the batch, dropping its changes.
    void cancelBatch();

    HKEY rootKey() const { return root_; } // HKEY_LOCAL_MACHINE unless set
    void setRootKey(HKEY root);

    // A key starting with '\' is taken from the root, any other from the open key.
    // Returns whether the key is now open; with canCreate a missing key is created.
    bool openKey(const QString &key, bool canCreate);
    // Creates the key (no change when it exists); false when the store cannot be written.
    bool createKey(const QString &key);
    bool keyExists(const QString &key) const;
    // Back to the root key.
    void closeKey();
    QString currentPath() const { return current_; }

    bool valueExists(const QString &name) const;
    QStringList getValueNames() const;

    // A missing value reads as ""; a value of another type throws.
    QString readString(const QString &name) const;
    // A missing value or one of another type throws.
    int readInteger(const QString &name) const;
    bool readBool(const QString &name) const; // any non-zero DWORD is true
    // A binary value of exactly size bytes; missing, of another type or size throws.
    QByteArray readBinaryData(const QString &name, int size) const;

    // Writes throw when the store cannot be written.
    void writeString(const QString &name, const QString &text);
    void writeInteger(const QString &name, int number);
    void writeBool(const QString &name, bool on); // DWORD 1 or 0
    void writeBinaryData(const QString &name, const QByteArray &data);
    // Returns whether the value existed.
    bool deleteValue(const QString &name);
    // Removes every value of the open key; the key itself stays.
    void eraseValues();

private:
    struct Batch;
    struct Change;

    QString fullName(const QString &relativePath) const;
    QString resolve(const QString &key) const;
    // Reads through the batch's copy, else the file as it is now.
    template <typename Result, typename Read> Result read(Read &&reader) const;
    // Applies a change to the batch's copy, else to the file; false when it cannot be written.
    // existed: whether a deleted value was there.
    bool change(const Change &change, bool *existed = nullptr);
    std::optional<regfile::Value> value(const QString &name) const;
    void writeValue(regfile::Value value);

    QString path_;
    std::unique_ptr<Batch> batch_;
    HKEY root_ = HKEY_LOCAL_MACHINE;
    QString current_; // path below the root, '\'-separated, no leading '\'
};

} // namespace platform::registry
