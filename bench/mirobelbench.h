#pragma once

// A base folder for the benchmarks of the main program's windows in this process: the six
// empty tables in Data/ and a settings store beside them as the first start makes it, with
// "Path" naming the folder. A benchmark then replaces the tables it measures.

#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QString>

inline void prepareBaseFolder(const QString &base)
{
    QDir().mkpath(base + "/Data");
    for (const auto &table : mirobel::tables::all())
        QFile::copy(QStringLiteral(MIROBEL_SOURCE_DIR "/resources/data/") +
                        QLatin1String(table.fileName),
                    mirobel::tables::dataFilePath(base, table.fileName));
    const QString registry = base + "/registry.reg";
    qputenv("MIROBEL_REGISTRY", registry.toUtf8());
    qputenv("XDG_RUNTIME_DIR", base.toUtf8());
    mirobel::TSettings defaults;
    mirobel::readSettingsKey(defaults, base);
    platform::registry::Registry key(registry);
    key.openKey(QLatin1String(mirobel::SettingsKey), false);
    key.writeString("Path", base);
}
