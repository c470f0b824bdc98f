#pragma once

// Several tables loaded or saved at once: the files are read and laid out, or written, on the
// global thread pool and the calling thread together; everything that runs a data set's events
// or tells its controls runs on the calling thread alone, in the order given.

#include <QString>

#include <exception>
#include <span>
#include <vector>

namespace platform::data {

class ClientDataSet;

struct TableFileLoad
{
    ClientDataSet *table;
    QString path;
    QString indexName; // the index the caller sets next, sorted while loading; may be empty
};

// Loads each table as loadFromFile does. The tables take their rows in the given order; the
// first failure in that order is thrown as loadFromFile throws it, with the tables before it
// loaded and the ones after it left as they were.
void loadTableFiles(std::span<const TableFileLoad> loads);

struct TableFileSave
{
    ClientDataSet *table;
    QString path;
};

// Saves each table as saveToFile does: pending edits are settled on this thread first. Returns
// each table's failure in the given order, null for a table that was saved; a table that
// failed keeps its old file and keeps no other table from being saved.
std::vector<std::exception_ptr> saveTableFiles(std::span<const TableFileSave> saves);

} // namespace platform::data
