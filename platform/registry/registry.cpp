#include "platform/registry/registry.h"

#include "platform/registry/regfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <functional>
#include <optional>

namespace platform::registry {

using regfile::Document;
using regfile::Section;
using regfile::Value;
using regfile::ValueType;

namespace {

// How long a writer waits for another one to finish; a lock left by a dead process is taken
// over at once (QLockFile checks the holder's pid).
constexpr int lockWaitMs = 20000;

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

Document load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Document::parse(file.readAll());
}

// Read-modify-write of the whole store; false when it could not be written.
bool modify(const QString &path, const std::function<void(Document &)> &change)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        return false;
    Document doc = load(path);
    change(doc);
    const bool isNew = !QFile::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The store holds the mail password (scrambled): a new one is for its owner only. An
    // existing store keeps the permissions it has.
    if (isNew)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = doc.serialize();
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

QString normalized(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString quotedName(const QString &name)
{
    return u'\'' + name + u'\'';
}

std::optional<Value> findValue(const QString &store, const QString &key, const QString &name)
{
    const Document doc = load(store);
    const Section *section = doc.find(key);
    const Value *value = section ? section->find(name) : nullptr;
    return value ? std::optional<Value>(*value) : std::nullopt;
}

[[noreturn]] void invalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for %1").arg(quotedName(name)));
}

[[noreturn]] void noData(const QString &name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for %1").arg(quotedName(name)));
}

} // namespace

ERegistryException::ERegistryException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

Registry::Registry(const QString &storePath)
    : path_(storePath.isEmpty() ? defaultStorePath() : storePath)
{}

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
    return path.isEmpty() || load(path_).keyExists(fullName(path));
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    if (!path.isEmpty() && !load(path_).keyExists(fullName(path))) {
        if (!canCreate || !modify(path_, [&](Document &doc) { doc.findOrAdd(fullName(path)); }))
            return false;
    }
    current_ = path;
    return true;
}

bool Registry::createKey(const QString &key)
{
    const QString path = resolve(key);
    if (path.isEmpty() || load(path_).keyExists(fullName(path)))
        return true;
    return modify(path_, [&](Document &doc) { doc.findOrAdd(fullName(path)); });
}

void Registry::closeKey()
{
    current_.clear();
}

bool Registry::valueExists(const QString &name) const
{
    return findValue(path_, fullName(current_), name).has_value();
}

QStringList Registry::getValueNames() const
{
    const Document doc = load(path_);
    const Section *section = doc.find(fullName(current_));
    return section ? section->valueNames() : QStringList();
}

QString Registry::readString(const QString &name) const
{
    const auto value = findValue(path_, fullName(current_), name);
    if (!value)
        return {};
    if (value->type != ValueType::String && value->type != ValueType::ExpandString)
        invalidType(name);
    return value->text;
}

int Registry::readInteger(const QString &name) const
{
    const auto value = findValue(path_, fullName(current_), name);
    if (!value)
        noData(name);
    if (value->type != ValueType::Integer)
        invalidType(name);
    return int(value->dword);
}

bool Registry::readBool(const QString &name) const
{
    return readInteger(name) != 0;
}

QByteArray Registry::readBinaryData(const QString &name, int size) const
{
    const auto value = findValue(path_, fullName(current_), name);
    if (!value)
        noData(name);
    if ((value->type != ValueType::Binary && value->type != ValueType::Unknown) ||
        value->bytes.size() != size)
        invalidType(name);
    return value->bytes;
}

namespace {

void writeValue(const QString &store, const QString &key, const QString &name,
                const std::function<void(Value &)> &set)
{
    const bool written = modify(store, [&](Document &doc) {
        Section &section = doc.findOrAdd(key);
        Value *value = section.find(name);
        if (!value) {
            regfile::Entry entry;
            entry.value.emplace().name = name;
            section.entries.append(entry);
            value = &*section.entries.last().value;
        }
        const QString spelling = value->name; // an existing name keeps its spelling
        *value = Value();
        value->name = spelling;
        set(*value);
    });
    if (!written)
        throw ERegistryException(QStringLiteral("Failed to set data for %1").arg(quotedName(name)));
}

} // namespace

void Registry::writeString(const QString &name, const QString &value)
{
    writeValue(path_, fullName(current_), name, [&](Value &v) {
        v.type = ValueType::String;
        v.text = value;
    });
}

void Registry::writeInteger(const QString &name, int value)
{
    writeValue(path_, fullName(current_), name, [&](Value &v) {
        v.type = ValueType::Integer;
        v.dword = quint32(value);
    });
}

void Registry::writeBool(const QString &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void Registry::writeBinaryData(const QString &name, const QByteArray &data)
{
    writeValue(path_, fullName(current_), name, [&](Value &v) {
        v.type = ValueType::Binary;
        v.bytes = data;
    });
}

bool Registry::deleteValue(const QString &name)
{
    bool existed = false;
    const bool written = modify(path_, [&](Document &doc) {
        if (Section *section = doc.find(fullName(current_)))
            existed = section->entries.removeIf([&](const regfile::Entry &e) {
                return e.value && regfile::sameName(e.value->name, name);
            }) > 0;
    });
    if (!written)
        throw ERegistryException(QStringLiteral("Failed to delete value %1").arg(quotedName(name)));
    return existed;
}

void Registry::eraseValues()
{
    const bool written = modify(path_, [&](Document &doc) {
        if (Section *section = doc.find(fullName(current_)))
            section->entries.removeIf([](const regfile::Entry &e) { return e.value.has_value(); });
    });
    if (!written)
        throw ERegistryException(
            QStringLiteral("Failed to delete values of key %1").arg(fullName(current_)));
}

} // namespace platform::registry
