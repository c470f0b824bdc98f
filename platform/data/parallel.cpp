#include "platform/data/parallel.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace platform::data {

namespace {

// What the caller and its helpers share. A helper that starts late (or never, when the pool
// could not make a thread for it) finds every job taken and touches nothing else.
struct Jobs
{
    const std::function<void(size_t)> *job;
    size_t count;
    std::atomic<size_t> next{1}; // job 0 is the caller's
    QSemaphore doneByHelpers;

    // Runs jobs until none is left; returns how many this thread ran.
    int runSome()
    {
        int ran = 0;
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*job)(i);
            ++ran;
        }
        return ran;
    }
};

} // namespace

void runAtOnce(size_t count, const std::function<void(size_t)> &job)
{
    if (count == 0)
        return;
    auto jobs = std::make_shared<Jobs>();
    jobs->job = &job;
    jobs->count = count;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (size_t i = 1; i < count; ++i)
        pool->start([jobs] {
            if (const int ran = jobs->runSome())
                jobs->doneByHelpers.release(ran);
        });
    job(0);
    const int ranHere = 1 + jobs->runSome();
    jobs->doneByHelpers.acquire(int(count) - ranHere);
}

void runAtOnceOrThrow(size_t count, const std::function<void(size_t)> &job)
{
    std::vector<std::exception_ptr> failures(count);
    runAtOnce(count, [&](size_t i) {
        try {
            job(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace platform::data
