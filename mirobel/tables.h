#pragma once

// The six tables of the main program: their fields, indexes and files. The definitions are the
// ones the table files carry, so a table has its fields before a file is loaded.

#include <QString>

#include <span>

namespace platform::data {
class ClientDataSet;
}

namespace mirobel::tables {

void defineContacts(platform::data::ClientDataSet &table);
void defineNotes(platform::data::ClientDataSet &table);
void defineToDo(platform::data::ClientDataSet &table);
void defineSchedule(platform::data::ClientDataSet &table);
void defineCalls(platform::data::ClientDataSet &table);
void defineMail(platform::data::ClientDataSet &table);

// One table: its component name, its file under the base folder and its definition.
struct TableInfo
{
    const char *componentName; // "ContactsTable"
    const char *fileName;      // "contacts.dat", in <base>/Data
    void (*define)(platform::data::ClientDataSet &);
};

// Contacts, notes, to-do, schedule, calls, mail: the order of the load and of the save.
std::span<const TableInfo> all();

// <base>/Data/<fileName>: a table file or a folder file.
QString dataFilePath(const QString &basePath, const char *fileName);

// Removes what a save killed before its rename left beside the tables and folder files (our
// temporaries, older than this process).
void removeStaleTemporaries(const QString &basePath);

// The allowed characters of the contacts table's phone and postal-code fields.
inline constexpr const char *DigitChars = "0123456789";
inline constexpr const char *PhoneChars = "0123456789()-";

} // namespace mirobel::tables
