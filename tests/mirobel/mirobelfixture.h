#pragma once

// A program folder for the main program's tests: the six empty tables staged into Data/ of a
// temporary base folder, and a settings key whose "Path" points there.

#include "mirobel/commands.h"
#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/registry/registry.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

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

// While it lives, every command that a button, an item, a shortcut or a grid key starts is
// recorded by its handler's name instead of run: what a component reaches, whether its handler
// is built yet or not, and without the dialogs a built one opens.
class CommandRecorder
{
public:
    CommandRecorder()
        : m_before(mirobel::setCommandRunner(
              [this](const mirobel::CommandHandler &command) { m_handlers << command.name; }))
    {}
    ~CommandRecorder() { mirobel::setCommandRunner(std::move(m_before)); }
    CommandRecorder(const CommandRecorder &) = delete;
    CommandRecorder &operator=(const CommandRecorder &) = delete;

    // The handlers reached since the last call, oldest first.
    QStringList take() { return std::exchange(m_handlers, {}); }

private:
    QStringList m_handlers;
    mirobel::CommandRunner m_before;
};

} // namespace mirobeltest
