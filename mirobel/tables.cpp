/*
 * Defines the fields and indexes of each table through ClientDataSet's definition calls, lists the
 * tables with their files, and builds paths under the base folder's Data directory. Each define
 * function must run on a closed table that has none of these field names yet, because addField
 * throws on an open table and on a duplicate name. Each addIndexPairs entry makes two indexes, an
 * ascending one and a descending one whose name ends in DESC.
 */
#include "mirobel/tables.h"

#include "platform/data/clientdataset.h"
#include "platform/os/wholefile.h"

namespace mirobel::tables {

using platform::data::ClientDataSet;
using platform::data::FieldType;

namespace {

void addId(ClientDataSet &table)
{
    // Every table starts with an auto-increment ID; on load, its next value is the file's stored
    // value, raised past the highest ID present.
    table.addField("ID", FieldType::AutoInc);
}

void addStrings(ClientDataSet &table, std::initializer_list<const char *> names, int width)
{
    // Every name in one call gets the same width; a width of zero or less makes addField throw.
    for (const char *name : names)
        table.addField(QLatin1String(name), FieldType::String, width);
}

// A boolean field whose grid shows no text (the calendar grids draw marks instead).
void addMark(ClientDataSet &table, const char *name)
{
    table.addField(QLatin1String(name), FieldType::Boolean)->setDisplayValues(";");
}

} // namespace

// The order of the addField calls fixes each field's index. A loaded file's fields are matched by
// name, case-insensitively, so the file may list them in another order.
void defineContacts(ClientDataSet &table)
{
    addId(table);
    // The main window's before-post event writes the selected folder's position here.
    table.addField("FOLDER", FieldType::Integer);
    addStrings(table, {"NAME"}, 255);
    table.addField("BIRTHDAY", FieldType::Date);
    addStrings(table, {"COMPANY", "H_ADRESS", "H_CITY", "H_COUNTRY"}, 255);
    // The postal-code fields are 9 characters wide, against 255 for the address texts.
    addStrings(table, {"H_INDEX"}, 9);
    addStrings(table, {"C_ADRESS", "C_CITY", "C_COUNTRY"}, 255);
    addStrings(table, {"C_INDEX"}, 9);
    // All five phone fields are 25 characters wide, the same as NUMBER in the calls table.
    addStrings(table, {"H_PHONE1", "H_PHONE2", "C_PHONE1", "C_PHONE2", "P_PHONE"}, 25);
    addStrings(table, {"P_EMAIL", "P_ABONENT", "EMAIL", "URL"}, 255);
    table.addField("NOTES", FieldType::FormattedMemo);
    // Twelve pairs give 24 indexes. The fields are added first because addIndex throws for a field
    // that does not exist yet.
    table.addIndexPairs({{"INDEX_NAME", "NAME"},
                         {"INDEX_BIRTHDATE", "BIRTHDAY"},
                         {"INDEX_COMPANY", "COMPANY"},
                         {"INDEX_HPHONE1", "H_PHONE1"},
                         {"INDEX_HPHONE2", "H_PHONE2"},
                         {"INDEX_CPHONE1", "C_PHONE1"},
                         {"INDEX_CPHONE2", "C_PHONE2"},
                         {"INDEX_PPHONE", "P_PHONE"},
                         {"INDEX_PABONENT", "P_ABONENT"},
                         {"INDEX_PEMAIL", "P_EMAIL"},
                         {"INDEX_EMAIL", "EMAIL"},
                         {"INDEX_URL", "URL"}});
}

void defineNotes(ClientDataSet &table)
{
    addId(table);
    addStrings(table, {"SUBJECT"}, 255);
    table.addField("NOTE", FieldType::FormattedMemo);
    table.addField("FOLDER", FieldType::Integer);
    table.addIndexPairs({{"INDEX_SUBJECT", "SUBJECT"}});
}

void defineToDo(ClientDataSet &table)
{
    addId(table);
    table.addField("DATE", FieldType::Date);
    addStrings(table, {"SUBJECT"}, 255);
    // DONE and REP are boolean marks whose grid cells show no text.
    addMark(table, "DONE");
    table.addField("NOTES", FieldType::FormattedMemo);
    addMark(table, "REP");
    // REPID sits next to the REP mark in both the to-do and the schedule tables.
    table.addField("REPID", FieldType::Integer);
    table.addField("PRIORITY", FieldType::SmallInt)->setDisplayFormat(" ");
    table.addIndexPairs({{"INDEX_DATE", "DATE"},
                         {"INDEX_SUBJ", "SUBJECT"},
                         {"INDEX_DONE", "DONE"},
                         {"INDEX_REP", "REP"},
                         {"INDEX_PRIORITY", "PRIORITY"}});
}

void defineSchedule(ClientDataSet &table)
{
    addId(table);
    table.addField("DATE", FieldType::Date);
    table.addField("TIME", FieldType::Time)->setEditMask("!90:00;1;_");
    addMark(table, "DONE");
    addStrings(table, {"SUBJECT"}, 255);
    addMark(table, "REP");
    table.addField("REPID", FieldType::Integer);
    table.addField("NOTES", FieldType::FormattedMemo);
    addMark(table, "NOTIFY");
    table.addField("PRIORITY", FieldType::SmallInt)->setDisplayFormat(".");
    table.addIndexPairs({{"INDEX_DATE", "DATE"},
                         {"INDEX_TIME", "TIME"},
                         {"INDEX_DONE", "DONE"},
                         {"INDEX_SUBJ", "SUBJECT"},
                         {"INDEX_REP", "REP"},
                         {"INDEX_NOTIFY", "NOTIFY"},
                         {"INDEX_PRIORITY", "PRIORITY"}});
}

// Calls keep LENGTH as a time value, like TIME, and TYPE as a 10-character string.
void defineCalls(ClientDataSet &table)
{
    addId(table);
    addStrings(table, {"AB"}, 255);
    table.addField("DATE", FieldType::Date);
    table.addField("TIME", FieldType::Time);
    table.addField("NOTE", FieldType::FormattedMemo);
    addStrings(table, {"NUMBER"}, 25);
    addStrings(table, {"TYPE"}, 10);
    table.addField("LENGTH", FieldType::Time);
    table.addIndexPairs({{"INDEX_DATE", "DATE"},
                         {"INDEX_TIME", "TIME"},
                         {"INDEX_AB", "AB"},
                         {"INDEX_NUMBER", "NUMBER"},
                         {"INDEX_TYPE", "TYPE"},
                         {"INDEX_LENGTH", "LENGTH"}});
}

// When STATE is null on a post, the main window's before-post event sets it to 1.
void defineMail(ClientDataSet &table)
{
    addId(table);
    table.addField("STATE", FieldType::SmallInt);
    addStrings(table, {"FROM", "TO", "SUBJECT"}, 255);
    // The mail texts use plain Memo, not the FormattedMemo of the other tables' notes.
    table.addField("BODY", FieldType::Memo);
    table.addField("HEAD", FieldType::Memo);
    table.addField("ATTACHMENT", FieldType::Memo);
    table.addIndexPairs({{"INDEX_FROM", "FROM"}, {"INDEX_TO", "TO"}, {"INDEX_SUBJECT", "SUBJECT"}});
}

namespace {

const TableInfo tableList[] = {
    {"ContactsTable", "contacts.dat", defineContacts},
    {"NotesTable", "notes.dat", defineNotes},
    {"CalendarToDoTable", "ctodo.dat", defineToDo},
    {"CalendarScheduleTable", "csched.dat", defineSchedule},
    {"CallsTable", "calls.dat", defineCalls},
    {"MailTable", "mail.dat", defineMail},
};

} // namespace

// The span covers the static six-entry array, so it stays valid for the whole run.
std::span<const TableInfo> all()
{
    return tableList;
}

QString dataFilePath(const QString &basePath, const char *fileName)
{
    // With base "/m" and "notes.dat" this gives "/m/Data/notes.dat". Nothing is normalised, so a
    // base that ends in a slash gives a doubled slash.
    return basePath + QStringLiteral("/Data/") + QLatin1String(fileName);
}

void removeStaleTemporaries(const QString &basePath)
{
    for (const auto &table : all())
        platform::os::removeStaleTemporaries(dataFilePath(basePath, table.fileName));
    // The two folder files are not in all(), so they are named here to have their temporaries
    // cleared as well.
    for (const char *folderFile : {"contacts.fld", "notes.fld"})
        platform::os::removeStaleTemporaries(dataFilePath(basePath, folderFile));
}

} // namespace mirobel::tables
