/*
 * Makes temporary base folders, and a temporary registry path that MIROBEL_REGISTRY names while
 * the object lives and that is restored afterwards.
 */
#include "tests/support/tempfolders.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

TempBaseFolder::TempBaseFolder(bool withFolders)
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot make a temporary base folder";
    if (withFolders)
        createFolders();
}

void TempBaseFolder::createFolders() const
{
    QDir base(path());
    // mkpath also succeeds for a folder that already exists, so createFolders() can be called
    // again.
    EXPECT_TRUE(base.mkpath("Data") && base.mkpath("Attach"));
}

// m_path is built from m_dir, which is declared first and so constructed first.
TempRegistry::TempRegistry() : m_path(m_dir.filePath("registry.reg"))
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot make a temporary registry folder";
    // The optional keeps an unset variable apart from an empty one, so the destructor restores
    // exactly the earlier state.
    if (qEnvironmentVariableIsSet("MIROBEL_REGISTRY"))
        m_previous = qgetenv("MIROBEL_REGISTRY");
    qputenv("MIROBEL_REGISTRY", QFile::encodeName(m_path));
}

TempRegistry::~TempRegistry()
{
    if (m_previous)
        qputenv("MIROBEL_REGISTRY", *m_previous);
    else
        qunsetenv("MIROBEL_REGISTRY");
}

QByteArray TempRegistry::contents() const
{
    return readFile(m_path);
}

} // namespace testsupport
