#pragma once

// What the main program's benchmarks in this process share: a base folder with the six empty
// tables and a settings file whose "Path" points there, tables filled with generated rows, and
// the folder files of the Contacts and Notes windows.

#include "mirobel/settings.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>

#include <functional>

namespace benchsupport {

// Copies the six empty tables into <base>/Data and points MIROBEL_REGISTRY (a new settings
// file in the folder, with the first start's values), XDG_RUNTIME_DIR and XDG_CONFIG_HOME at the
// folder; `settings` then writes the values the benchmark wants into the settings key.
inline void
stageProgramFolder(const QString &base,
                   const std::function<void(platform::registry::Registry &)> &settings = {})
{
    QDir().mkpath(base + "/Data");
    for (const auto &table : mirobel::tables::all())
        QFile::copy(QStringLiteral(MIROBEL_PROGRAM_DIR "/Data/") + QLatin1String(table.fileName),
                    mirobel::tables::dataFilePath(base, table.fileName));
    qputenv("MIROBEL_REGISTRY", (base + "/registry.reg").toUtf8());
    qputenv("XDG_RUNTIME_DIR", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", base.toUtf8());
    mirobel::TSettings defaults;
    mirobel::readSettingsKey(defaults, base);
    platform::registry::Registry key;
    key.openKey(QLatin1String(mirobel::SettingsKey), false);
    key.writeString("Path", base);
    if (settings)
        settings(key);
}

// How the folders of a folder file stand under "All".
enum class FolderShape
{
    Flat,   // every folder right under "All"
    Nested, // every fifth folder under "All", the four after it below it
};

// Writes the folder file (contacts.fld, notes.fld) into <base>/Data: "All" and `folders`
// folders named "Folder <n>" from 0.
inline void writeFolderFile(const QString &base, const char *fileName, int folders,
                            FolderShape shape)
{
    QByteArray file = "All\r\n";
    for (int i = 0; i < folders; ++i)
        file += (shape == FolderShape::Flat || i % 5 == 0 ? "\t" : "\t\t") + QByteArray("Folder ") +
                QByteArray::number(i) + "\r\n";
    QFile out(mirobel::tables::dataFilePath(base, fileName));
    out.open(QIODevice::WriteOnly);
    out.write(file);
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
