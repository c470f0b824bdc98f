#include "platform/registry/registry.h"

#include "platform/os/wholefile.h"
#include "platform/registry/regfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>

#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace platform::registry {

using regfile::Document;
using regfile::Value;
using regfile::ValueType;

namespace {

// How long a writer waits for another one to finish; a lock left by a dead process is taken
// over at once (QLockFile checks the holder's pid).
constexpr int lockWaitMs = 20000;

// Far above any real store; a larger file is not read.
constexpr qint64 maxStoreSize = qint64(256) << 20;

const char *rootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
        return "HKEY_USERS";
    }
    return "HKEY_LOCAL_MACHINE";
}

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// The first time a process looks at a store, it removes the temporary files that writers killed
// before their rename left beside it. Under the writers' lock, so that no live writer's file
// goes: taken here unless the caller holds it; when it is busy, a later look does it.
void tidyOnce(const QString &path, bool locked)
{
    static QMutex mutex;
    static QSet<QString> tidied;
    QMutexLocker locker(&mutex);
    if (tidied.contains(path))
        return;
    if (!locked) {
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
            tidied.insert(path); // no folder, nothing left in it
            return;
        }
        QLockFile lock(lockPath(path));
        if (!lock.tryLock(0))
            return;
        os::removeStaleTemporaries(path);
    } else {
        os::removeStaleTemporaries(path);
    }
    tidied.insert(path);
}

// Which file a name held when it was looked at: a writer's rename or any change to the file
// makes another.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long>;

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity(st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                        st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
}

// The store as it is now; nullopt when it exists and cannot be read whole. Its identity, taken
// before the read, goes to identity when asked for.
std::optional<Document> load(const QString &path, bool locked = false,
                             std::optional<FileIdentity> *identity = nullptr)
{
    tidyOnce(path, locked);
    if (identity)
        *identity = identityOf(path);
    const os::FileContents file = os::readWholeFile(path, maxStoreSize);
    if (file.status == os::FileContents::Missing)
        return Document();
    if (!file.ok())
        return std::nullopt;
    return Document::parse(file.bytes);
}

// Read-modify-write of the whole store; false when it could not be read or written. When the
// file is still the one `unchanged` was read from, `unchanged` (with the change made) is
// written instead of reading it again.
template <typename Change>
bool modify(const QString &path, Change &&change, const Document *unchanged = nullptr,
            const std::optional<FileIdentity> &readFrom = std::nullopt)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(lockPath(path));
    if (!lock.tryLock(lockWaitMs))
        return false;
    QByteArray bytes;
    if (unchanged && readFrom && identityOf(path) == readFrom) {
        tidyOnce(path, true);
        bytes = unchanged->serialize();
    } else {
        std::optional<Document> doc = load(path, true);
        if (!doc)
            return false;
        change(*doc);
        bytes = doc->serialize();
    }
    // The store holds the scrambled mail password of older builds: a new one is for its owner
    // only. An existing store keeps the permissions it has.
    return os::writeWholeFile(path, bytes, 0600).ok;
}

QString normalized(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString quotedName(const QString &name)
{
    return u'\'' + name + u'\'';
}

[[noreturn]] void invalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for %1").arg(quotedName(name)));
}

[[noreturn]] void noData(const QString &name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for %1").arg(quotedName(name)));
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// One change to the store, as a batch keeps it until its commit.
struct Registry::Change
{
    enum Kind
    {
        AddKey,
        SetValue,
        DeleteValue,
        EraseValues
    } kind;
    QString key;
    Value value; // SetValue; value.name is the name for DeleteValue

    // Returns whether a deleted value existed.
    bool applyTo(Document &doc) const
    {
        switch (kind) {
        case AddKey:
            doc.addKey(key);
            break;
        case SetValue:
            doc.setValue(key, value);
            break;
        case DeleteValue:
            return doc.deleteValue(key, value.name);
        case EraseValues:
            doc.eraseValues(key);
            break;
        }
        return false;
    }
};

struct Registry::Batch
{
    std::optional<Document> doc; // nullopt: the store could not be read
    std::optional<FileIdentity> readFrom;
    std::vector<Change> changes;
};

ERegistryException::ERegistryException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

Registry::Registry(const QString &storePath)
    : path_(storePath.isEmpty() ? defaultStorePath() : storePath)
{}

Registry::Registry(const Registry &other)
    : path_(other.path_), batch_(other.batch_ ? std::make_unique<Batch>(*other.batch_) : nullptr),
      root_(other.root_), current_(other.current_)
{}

Registry &Registry::operator=(const Registry &other)
{
    if (this != &other)
        *this = Registry(other);
    return *this;
}

Registry::Registry(Registry &&) noexcept = default;
Registry &Registry::operator=(Registry &&) noexcept = default;
Registry::~Registry() = default;

QString Registry::defaultStorePath()
{
    const QString forced = qEnvironmentVariable("MIROBEL_REGISTRY");
    if (!forced.isEmpty())
        return forced;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/mirobel/registry.reg");
}

void Registry::beginBatch()
{
    if (batch_)
        return;
    batch_ = std::make_unique<Batch>();
    batch_->doc = load(path_, false, &batch_->readFrom);
}

bool Registry::commitBatch()
{
    if (!batch_)
        return true;
    const std::unique_ptr<Batch> batch = std::move(batch_);
    if (batch->changes.empty())
        return true;
    return modify(
        path_,
        [&](Document &doc) {
            for (const Change &change : batch->changes)
                change.applyTo(doc);
        },
        batch->doc ? &*batch->doc : nullptr, batch->readFrom);
}

void Registry::cancelBatch()
{
    batch_.reset();
}

template <typename Result, typename Read> Result Registry::read(Read &&reader) const
{
    if (batch_ && batch_->doc)
        return reader(*batch_->doc);
    if (batch_)
        return reader(Document());
    const std::optional<Document> doc = load(path_);
    if (doc)
        return reader(*doc);
    return reader(Document());
}

bool Registry::change(const Change &change, bool *existed)
{
    if (holdsLineBreak(change.key) || holdsLineBreak(change.value.name))
        return false; // the file's lines could not hold it
    bool found = false;
    if (!batch_) {
        if (!modify(path_, [&](Document &doc) { found = change.applyTo(doc); }))
            return false;
    } else {
        if (!batch_->doc)
            return false;
        found = change.applyTo(*batch_->doc);
        batch_->changes.push_back(change);
    }
    if (existed)
        *existed = found;
    return true;
}

void Registry::setRootKey(HKEY root)
{
    root_ = root;
    current_.clear();
}

QString Registry::fullName(const QString &relativePath) const
{
    QString name = QString::fromLatin1(rootName(root_));
    if (!relativePath.isEmpty())
        name += u'\\' + relativePath;
    return name;
}

QString Registry::resolve(const QString &key) const
{
    if (key.startsWith(u'\\') || current_.isEmpty())
        return normalized(key);
    return normalized(current_ + u'\\' + key);
}

bool Registry::keyExists(const QString &key) const
{
    const QString path = resolve(key);
    return path.isEmpty() ||
           read<bool>([&](const Document &doc) { return doc.keyExists(fullName(path)); });
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    if (!keyExists(QStringLiteral("\\") + path) &&
        (!canCreate || !change(Change{Change::AddKey, fullName(path), {}})))
        return false;
    current_ = path;
    return true;
}

bool Registry::createKey(const QString &key)
{
    const QString path = resolve(key);
    return keyExists(QStringLiteral("\\") + path) ||
           change(Change{Change::AddKey, fullName(path), {}});
}

void Registry::closeKey()
{
    current_.clear();
}

std::optional<Value> Registry::value(const QString &name) const
{
    return read<std::optional<Value>>(
        [&](const Document &doc) { return doc.value(fullName(current_), name); });
}

bool Registry::valueExists(const QString &name) const
{
    return value(name).has_value();
}

QStringList Registry::getValueNames() const
{
    return read<QStringList>(
        [&](const Document &doc) { return doc.valueNames(fullName(current_)); });
}

QString Registry::readString(const QString &name) const
{
    const auto found = value(name);
    if (!found)
        return {};
    if (found->type != ValueType::String && found->type != ValueType::ExpandString)
        invalidType(name);
    return found->text;
}

int Registry::readInteger(const QString &name) const
{
    const auto found = value(name);
    if (!found)
        noData(name);
    if (found->type != ValueType::Integer)
        invalidType(name);
    return int(found->dword);
}

bool Registry::readBool(const QString &name) const
{
    return readInteger(name) != 0;
}

QByteArray Registry::readBinaryData(const QString &name, int size) const
{
    const auto found = value(name);
    if (!found)
        noData(name);
    if ((found->type != ValueType::Binary && found->type != ValueType::Unknown) ||
        found->bytes.size() != size)
        invalidType(name);
    return found->bytes;
}

void Registry::writeValue(Value value)
{
    const QString name = value.name;
    if (!change(Change{Change::SetValue, fullName(current_), std::move(value)}))
        throw ERegistryException(QStringLiteral("Failed to set data for %1").arg(quotedName(name)));
}

void Registry::writeString(const QString &name, const QString &text)
{
    writeValue({.name = name, .type = ValueType::String, .text = text});
}

void Registry::writeInteger(const QString &name, int number)
{
    writeValue({.name = name, .type = ValueType::Integer, .dword = quint32(number)});
}

void Registry::writeBool(const QString &name, bool on)
{
    writeInteger(name, on ? 1 : 0);
}

void Registry::writeBinaryData(const QString &name, const QByteArray &data)
{
    writeValue({.name = name, .type = ValueType::Binary, .bytes = data});
}

bool Registry::deleteValue(const QString &name)
{
    Change deletion{Change::DeleteValue, fullName(current_), {}};
    deletion.value.name = name;
    bool existed = false;
    if (!change(deletion, &existed))
        throw ERegistryException(QStringLiteral("Failed to delete value %1").arg(quotedName(name)));
    return existed;
}

void Registry::eraseValues()
{
    if (!change(Change{Change::EraseValues, fullName(current_), {}}))
        throw ERegistryException(
            QStringLiteral("Failed to delete values of key %1").arg(fullName(current_)));
}

} // namespace platform::registry
