#pragma once

// Work spread over the global thread pool, for the data layer's own use.

#include <cstddef>
#include <functional>

namespace platform::data {

// Runs job(0) to job(count - 1) at once and returns when all are done. Job 0 runs on this
// thread, and so does every other job no pool thread has taken by the time it is free: a job
// may itself run jobs this way without waiting on a pool that has no thread left (or cannot
// make one). A job must not throw.
void runAtOnce(size_t count, const std::function<void(size_t)> &job);
// The same for jobs that may throw (running out of memory, a damaged packet): every job runs,
// and once all are done the failure of the first job that failed is thrown here.
void runAtOnceOrThrow(size_t count, const std::function<void(size_t)> &job);

} // namespace platform::data
