#pragma once

// The main program's data folder for the benchmarks that run it: generated table files in
// Data/ and the settings key, as the first start leaves it, pointing at the folder.

#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QVariant>

#include <functional>

namespace benchdata {

// Writes the table of that place in the list of tables, with `rows` rows that `fill` fills.
inline void generate(const QString &base, int index, int rows,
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

inline void set(platform::data::ClientDataSet &t, const char *field, const QVariant &value)
{
    t.fieldByName(QLatin1String(field))->setValue(value);
}

// Makes Data/ and the settings key whose "Path" is the base folder, in base + "/registry.reg",
// which MIROBEL_REGISTRY then names; returns that file.
inline QString writeMainKey(const QString &base)
{
    QDir().mkpath(base + "/Data");
    const QString registry = base + "/registry.reg";
    qputenv("MIROBEL_REGISTRY", registry.toUtf8());
    mirobel::TSettings defaults;
    mirobel::readSettingsKey(defaults, base); // the key as the first start makes it
    platform::registry::Registry key(registry);
    key.openKey(QLatin1String(mirobel::SettingsKey), false);
    key.writeString("Path", base);
    return registry;
}

} // namespace benchdata
