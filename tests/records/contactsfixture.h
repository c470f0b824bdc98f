/*
 * Binds the Contacts window to the generic folder fixture. ContactsRecords supplies the table,
 * tree, folder file, key field and table definition that FolderFixture<ContactsRecords> is built
 * on. ContactsFixture adds contact-named helpers that add a row in a folder and read the current
 * row's key.
 */
#pragma once

// The Contacts window over the real main window (folderfixture.h).

#include "mirobel/records/contchild.h"
#include "tests/records/folderfixture.h"

namespace recordstest {

struct ContactsRecords
{
    static platform::data::ClientDataSet *table() { return mirobel::MainForm->ContactsTable; }
    static QTreeWidget *tree() { return mirobel::ContactsForm->ContTree; }
    static constexpr char folderFile[] = "contacts.fld";
    static constexpr char keyField[] = "NAME";
    static void define(platform::data::ClientDataSet &t) { mirobel::tables::defineContacts(t); }
};

class ContactsFixture : public FolderFixture<ContactsRecords>
{
protected:
    static platform::data::ClientDataSet *contacts() { return table(); }

    static void addContact(const QString &name, int folder = 0, const QString &company = {})
    {
        addRecord(name, folder, [&](platform::data::ClientDataSet *t) {
            // A null company leaves the field unset, while an empty but non-null one is written as
            // empty.
            if (!company.isNull())
                t->fieldByName("COMPANY")->setAsString(company);
        });
    }

    static QString currentName() { return currentKey(); }
};

} // namespace recordstest
