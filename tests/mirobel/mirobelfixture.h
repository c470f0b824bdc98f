#pragma once

// A program folder for the main program's tests: the six empty tables staged into Data/ of a
// temporary base folder, and a settings key whose "Path" points there.

#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/registry/registry.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace mirobeltest {

inline QString emptyTable(const char *fileName)
{
    return QStringLiteral(MIROBEL_SOURCE_DIR "/resources/data/") + QLatin1String(fileName);
}

// Copies the six empty tables into <base>/Data.
inline void stageTables(const QString &base)
{
    QDir().mkpath(base + "/Data");
    for (const auto &table : mirobel::tables::all()) {
        const QString target = mirobel::tables::dataFilePath(base, table.fileName);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(emptyTable(table.fileName), target)) << target.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
}

// Writes values into the main key of the registry file MIROBEL_REGISTRY (or `storePath`).
template <typename Fill> void writeSettings(Fill &&fill, const QString &storePath = {})
{
    platform::registry::Registry registry(storePath);
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.openKey(QLatin1String(mirobel::SettingsKey), true));
    fill(registry);
}

using testsupport::readFile;

} // namespace mirobeltest
