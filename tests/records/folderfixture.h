#pragma once

// The Contacts or Notes window over the real main window: a folder file staged before the
// start, records added with their folders, and the records' folders read whatever the window's
// view shows. `Records` names the window's table, tree, folder file and key field.

#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/files.h"

#include <QMap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <vector>

namespace recordstest {

template <typename Records> class FolderFixture : public RecordsFixture
{
protected:
    static platform::data::ClientDataSet *table() { return Records::table(); }
    static QTreeWidget *tree() { return Records::tree(); }

    void writeFolders(const QByteArray &file)
    {
        testsupport::writeFile(base.dataPath(QLatin1String(Records::folderFile)), file);
    }

    // Appends a record by its key with its folder (none: 0) while "All" is selected, which
    // leaves it; `fill` sets further fields.
    static void addRecord(const QString &key, int folder,
                          const std::function<void(platform::data::ClientDataSet *)> &fill = {})
    {
        platform::data::ClientDataSet *t = table();
        t->append();
        t->fieldByName(QLatin1String(Records::keyField))->setAsString(key);
        if (folder)
            t->fieldByName("FOLDER")->setAsInteger(folder);
        if (fill)
            fill(t);
        t->post();
    }

    // Every record's FOLDER by key (-1: none), whatever the view shows; a pending edit is
    // posted first.
    static QMap<QString, int> folders()
    {
        platform::data::ClientDataSet all;
        Records::define(all);
        all.loadFromPacket(table()->saveToPacket());
        QMap<QString, int> out;
        for (all.first(); !all.eof(); all.next())
            out[all.fieldByName(QLatin1String(Records::keyField))->asString()] =
                all.fieldByName("FOLDER")->isNull() ? -1 : all.fieldByName("FOLDER")->asInteger();
        return out;
    }

    // The keys the view shows, in its order; the cursor stays.
    static QStringList shown()
    {
        const int field = table()->fieldByName(QLatin1String(Records::keyField))->index();
        QStringList keys;
        for (int row = 0; row < table()->recordCount(); ++row)
            keys << table()->displayTextAt(row, field);
        return keys;
    }

    static QString currentKey()
    {
        return table()->fieldByName(QLatin1String(Records::keyField))->asString();
    }

    // The node with the caption (the first in pre-order).
    static QTreeWidgetItem *node(const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }

    static QString status() { return mirobel::MainForm->MainStatusBar->panelText(0); }

    // Each command's button or item is in that state.
    static void expectEnabled(const std::vector<QObject *> &commands, bool enabled)
    {
        for (QObject *command : commands)
            EXPECT_EQ(command->property("enabled").toBool(), enabled)
                << command->objectName().toStdString();
    }
};

} // namespace recordstest
