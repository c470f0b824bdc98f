#include "platform/data/parallel.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace platform::data {

void runAtOnce(size_t count, const std::function<void(size_t)> &job)
{
    if (count == 0)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore done;
    std::vector<std::unique_ptr<QRunnable>> others;
    for (size_t i = 1; i < count; ++i) {
        others.emplace_back(QRunnable::create([&job, &done, i] {
            job(i);
            done.release();
        }));
        others.back()->setAutoDelete(false);
        pool->start(others.back().get());
    }
    job(0);
    for (const auto &runnable : others)
        if (pool->tryTake(runnable.get()))
            runnable->run();
    done.acquire(int(count - 1));
}

} // namespace platform::data
