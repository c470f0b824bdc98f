/*
 * Loads and saves groups of table files with the work spread over threads. loadTableFiles prepares
 * every table at once, then finishes them in order on the calling thread. TableLoads starts the
 * reads on the pool and lets the caller finish each table when it needs it, reading on the
 * caller's thread any table no pool thread has started. saveTableFiles checks each table on the
 * calling thread, then writes the tables at once and returns one failure slot per table.
 */
#include "platform/data/tableset.h"

#include "platform/data/clientdataset.h"
#include "platform/data/parallel.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <optional>

namespace platform::data {

void loadTableFiles(std::span<const TableFileLoad> loads)
{
    std::vector<std::optional<PreparedLoad>> prepared(loads.size());
    std::vector<std::exception_ptr> failures(loads.size());
    runAtOnce(loads.size(), [&](size_t i) {
        try {
            prepared[i] = loads[i].table->prepareLoad(loads[i].path, loads[i].indexName);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    // Tables are finished in order, so on a failure the tables before it are already loaded and
    // the first failing one's exception is thrown.
    for (size_t i = 0; i < loads.size(); ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        loads[i].table->finishLoad(std::move(*prepared[i]));
    }
}

// What the pool's jobs share with the loads: a job that starts after the loads are gone finds
// its read cancelled and touches nothing else.
struct TableLoads::Shared
{
    // Each table goes from Waiting to Taken (a thread reads it) or to Cancelled (the loads were
    // destroyed first), and never back.
    enum State : int
    {
        Waiting,
        Taken,
        Cancelled
    };

    explicit Shared(std::vector<TableFileLoad> l)
        : loads(std::move(l)), prepared(loads.size()), failures(loads.size()),
          states(new std::atomic<int>[loads.size()]), done(new QSemaphore[loads.size()])
    {
        // Atomics made by array new start uninitialized, hence the loop.
        for (size_t i = 0; i < loads.size(); ++i)
            states[i] = Waiting;
    }

    // Reads table i unless a thread has taken it (or it was cancelled); whether this one did.
    bool read(size_t i)
    {
        int expected = Waiting;
        // Only the compare-exchange that wins may read the table, so each table is read at most
        // once.
        if (!states[i].compare_exchange_strong(expected, Taken))
            return false;
        try {
            prepared[i] = loads[i].table->prepareLoad(loads[i].path, loads[i].indexName);
        } catch (...) {
            failures[i] = std::current_exception();
        }
        // Released after the result or failure is stored, so the thread that acquires sees it.
        done[i].release();
        return true;
    }

    std::vector<TableFileLoad> loads;
    std::vector<std::optional<PreparedLoad>> prepared;
    std::vector<std::exception_ptr> failures;
    std::unique_ptr<std::atomic<int>[]> states;
    std::unique_ptr<QSemaphore[]> done; // released once table i's read ended
};

TableLoads::TableLoads(std::vector<TableFileLoad> loads)
    : m_shared(std::make_shared<Shared>(std::move(loads))), m_waited(m_shared->loads.size()),
      m_finished(m_shared->loads.size())
{
    QThreadPool *pool = QThreadPool::globalInstance();
    for (size_t i = 0; i < m_shared->loads.size(); ++i)
        pool->start([shared = m_shared, i] { shared->read(i); });
}

TableLoads::~TableLoads()
{
    for (size_t i = 0; i < m_shared->loads.size(); ++i) {
        int expected = Shared::Waiting;
        // A failed cancel means the table was taken, possibly by a pool thread still writing into
        // its table.
        if (!m_shared->states[i].compare_exchange_strong(expected, Shared::Cancelled))
            wait(i); // being read: its table must not be touched once this is gone
    }
}

void TableLoads::wait(size_t i)
{
    if (m_waited[i])
        return;
    // When another thread took the table, its end is waited for on the semaphore.
    if (!m_shared->read(i)) // not begun yet: read here
        m_shared->done[i].acquire();
    // The semaphore is released once per table, so a second acquire would block forever; this flag
    // prevents it.
    m_waited[i] = 1;
}

bool TableLoads::pending(size_t i) const
{
    return !m_finished[i];
}

void TableLoads::finish(size_t i)
{
    if (m_finished[i])
        return;
    wait(i);
    if (m_shared->failures[i]) {
        // On a failure, all reads end first, then the first unfinished failure in table order is
        // thrown, which may be an earlier table's than i. Table i stays unfinished and throws
        // again if finished again.
        for (size_t k = 0; k < m_shared->loads.size(); ++k)
            wait(k);
        for (size_t k = 0; k < m_shared->loads.size(); ++k)
            if (!m_finished[k] && m_shared->failures[k])
                std::rethrow_exception(m_shared->failures[k]);
    }
    m_finished[i] = 1;
    PreparedLoad prepared = std::move(*m_shared->prepared[i]);
    // Emptying the slot frees the read data once it moves into the table.
    m_shared->prepared[i].reset();
    m_shared->loads[i].table->finishLoad(std::move(prepared));
}

std::vector<std::exception_ptr> saveTableFiles(std::span<const TableFileSave> saves)
{
    std::vector<std::exception_ptr> failures(saves.size());
    for (size_t i = 0; i < saves.size(); ++i) {
        try {
            // Checked on the calling thread, one table after another; a table that fails here is
            // not written.
            saves[i].table->checkBrowseMode();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    runAtOnce(saves.size(), [&](size_t i) {
        if (failures[i])
            return;
        try {
            saves[i].table->writeToFile(saves[i].path);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    // An empty slot means the table was saved.
    return failures;
}

} // namespace platform::data
