#pragma once

// Temporary folders for tests: a base folder (with Data/ and Attach/) and a registry file that
// MIROBEL_REGISTRY points at while the object lives.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

class TempBaseFolder
{
public:
    // With folders, Data/ and Attach/ are made at once.
    explicit TempBaseFolder(bool withFolders = true);

    QString path() const { return m_dir.path(); }
    // A path under the base folder ("Data/contacts.dat").
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    QString dataPath(const QString &name = {}) const { return filePath("Data/" + name); }
    QString attachPath(const QString &name = {}) const { return filePath("Attach/" + name); }
    void createFolders() const;

private:
    QTemporaryDir m_dir;
};

// Sets MIROBEL_REGISTRY to registry.reg in a temporary folder (the file itself is not made) and
// restores the variable as it was afterwards.
class TempRegistry
{
public:
    TempRegistry();
    ~TempRegistry();
    TempRegistry(const TempRegistry &) = delete;
    TempRegistry &operator=(const TempRegistry &) = delete;

    QString path() const { return m_path; }
    // The file's contents ("" when it does not exist).
    QByteArray contents() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::optional<QByteArray> m_previous;
};

} // namespace testsupport
