#pragma once

// Several tables loaded or saved at once: the files are read and laid out, or written, on the
// global thread pool and the calling thread together; everything that runs a data set's events
// or tells its controls runs on the calling thread alone, in the order given.

#include <QString>

#include <exception>
#include <memory>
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

// Tables read on the global thread pool while the calling thread goes on, each taken in when
// the caller needs it. A read no pool thread has begun by then runs on the calling thread.
class TableLoads
{
public:
    // Begins reading every table, in the given order, as loadTableFiles does.
    explicit TableLoads(std::vector<TableFileLoad> loads);
    // Waits for the reads still running; a table not taken in stays as it was.
    ~TableLoads();
    TableLoads(const TableLoads &) = delete;
    TableLoads &operator=(const TableLoads &) = delete;

    // Table i takes its rows on this thread once its read ends, as loadFromFile does; once
    // taken in, later calls do nothing. When its read failed, every read is waited for and the
    // first failure in the given order among the tables not taken in yet is thrown, none of
    // them changed: taken in in the given order, they fail as loadTableFiles does.
    void finish(size_t i);
    // Whether table i is yet to be taken in.
    bool pending(size_t i) const;

private:
    struct Shared;
    void wait(size_t i);
    std::shared_ptr<Shared> m_shared;
    std::vector<char> m_waited;   // the read's end seen here
    std::vector<char> m_finished; // taken in
};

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
