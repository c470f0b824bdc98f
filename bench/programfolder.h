#pragma once

// What the main program's benchmarks in this process share: a base folder with the six empty
// tables and a settings file whose "Path" points there, and tables filled with generated rows.

#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>

#include <functional>

namespace benchsupport {

// Copies the six empty tables into <base>/Data and points MIROBEL_REGISTRY (a new settings
// file in the folder, with the first start's values) and XDG_RUNTIME_DIR at the folder.
inline void stageProgramFolder(const QString &base)
{
    QDir().mkpath(base + "/Data");
    for (const auto &table : mirobel::tables::all())
        QFile::copy(QStringLiteral(MIROBEL_PROGRAM_DIR "/Data/") + QLatin1String(table.fileName),
                    mirobel::tables::dataFilePath(base, table.fileName));
    qputenv("MIROBEL_REGISTRY", (base + "/registry.reg").toUtf8());
    qputenv("XDG_RUNTIME_DIR", base.toUtf8());
    mirobel::TSettings defaults;
    mirobel::readSettingsKey(defaults, base);
    platform::registry::Registry key;
    key.openKey(QLatin1String(mirobel::SettingsKey), false);
    key.writeString("Path", base);
}

// Writes the table of the index (mirobel::tables::all()) into <base>/Data with `rows` rows,
// each filled by `fill` with its number.
inline void generateTable(const QString &base, int index, int rows,
                          const std::function<void(platform::data::ClientDataSet &, int)> &fill)
{
    const mirobel::tables::TableInfo &info = mirobel::tables::all()[index];
    platform::data::ClientDataSet table;
    info.define(table);
    table.open();
    table.disableControls();
    for (int i = 0; i < rows; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
    table.saveToFile(mirobel::tables::dataFilePath(base, info.fileName));
}

inline void setField(platform::data::ClientDataSet &t, const char *field, const QVariant &value)
{
    t.fieldByName(QLatin1String(field))->setValue(value);
}

} // namespace benchsupport
