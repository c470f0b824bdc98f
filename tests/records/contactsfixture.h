#pragma once

// The Contacts window over the real main window: a folder file and contacts staged before the
// start, and the contacts' folders read whatever the window's view shows.

#include "mirobel/records/contchild.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/files.h"

#include <QMap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace recordstest {

class ContactsFixture : public RecordsFixture
{
protected:
    static platform::data::ClientDataSet *contacts() { return mirobel::MainForm->ContactsTable; }
    static QTreeWidget *tree() { return mirobel::ContactsForm->ContTree; }

    void writeFolders(const QByteArray &file)
    {
        testsupport::writeFile(base.dataPath("contacts.fld"), file);
    }

    // Appends a contact with its folder (none: 0) while "All" is selected, which leaves it.
    static void addContact(const QString &name, int folder = 0, const QString &company = {})
    {
        platform::data::ClientDataSet *t = contacts();
        t->append();
        t->fieldByName("NAME")->setAsString(name);
        if (folder)
            t->fieldByName("FOLDER")->setAsInteger(folder);
        if (!company.isNull())
            t->fieldByName("COMPANY")->setAsString(company);
        t->post();
    }

    // Every contact's FOLDER by name (-1: none), whatever the view shows; a pending edit is
    // posted first.
    static QMap<QString, int> folders()
    {
        platform::data::ClientDataSet all;
        mirobel::tables::defineContacts(all);
        all.loadFromPacket(contacts()->saveToPacket());
        QMap<QString, int> out;
        for (all.first(); !all.eof(); all.next())
            out[all.fieldByName("NAME")->asString()] =
                all.fieldByName("FOLDER")->isNull() ? -1 : all.fieldByName("FOLDER")->asInteger();
        return out;
    }

    // The names the view shows, in its order; the cursor stays.
    static QStringList shown()
    {
        QStringList names;
        for (int row = 0; row < contacts()->recordCount(); ++row)
            names << contacts()->displayTextAt(row, contacts()->fieldByName("NAME")->index());
        return names;
    }

    static QString currentName() { return contacts()->fieldByName("NAME")->asString(); }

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
};

} // namespace recordstest
