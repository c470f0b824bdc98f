// Clock synchronisation: the synchronise routine run after run against a time server on
// loopback, to the recording clock; and the real mrlsynch from process start to its event
// loop, its resident memory and its processor time while idle.

#include "bench/benchmain.h"
#include "platform/net/clocksync.h"
#include "platform/net/timeclient.h"
#include "platform/ui/systemtray.h"
#include "synchroniser/main.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/timeserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace {

void BM_SynchroniseRoutine(benchmark::State &state)
{
    testsupport::FakeSystemClock clock;
    testsupport::TimeServer server;
    platform::net::TimeClient client;
    std::vector<double> runs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        bool ok = false;
        platform::net::synchroniseClock(&client, {"127.0.0.1", server.port(), 1},
                                        {{},
                                         [] { return false; },
                                         [&](bool synchronised) {
                                             ok = synchronised;
                                             loop.quit();
                                         }});
        loop.exec();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!ok)
            state.SkipWithError("the run failed");
    }
    state.counters["median_ms"] = median(runs);
    state.counters["sets"] = double(clock.sets().size());
}
BENCHMARK(BM_SynchroniseRoutine)->Iterations(1000)->Unit(benchmark::kMillisecond);

// A program folder of its own with the subkey as a first start leaves it.
struct Sandbox
{
    QTemporaryDir dir;

    Sandbox()
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess first;
        first.setProcessEnvironment(environment());
        start(first);
        stop(first);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MIROBEL_REGISTRY", dir.filePath("registry.reg"));
        env.insert("XDG_RUNTIME_DIR", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.path());
        return env;
    }

    static void start(QProcess &process)
    {
        process.start(QStringLiteral(MIROBEL_PROGRAM_DIR "/mrlsynch"));
        waitForEventLoop(process);
    }
    static void stop(QProcess &process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(30000);
    }

    // Processor time of all the process's threads in seconds, to the nanosecond.
    static double cpuSeconds(qint64 pid)
    {
        double total = 0;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(tasks.filePath(task + "/schedstat"));
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().split(' ')[0].toDouble() / 1e9;
        }
        return total;
    }
};

void BM_MrlsynchStartToEventLoop(benchmark::State &state)
{
    Sandbox sandbox;
    std::vector<double> starts;
    double rssMb = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(sandbox.environment());
        QElapsedTimer timer;
        timer.start();
        Sandbox::start(process);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        starts.push_back(elapsed * 1000);
        state.PauseTiming();
        QThread::msleep(300);
        rssMb = std::max(rssMb,
                         procStatus(process.processId(), "VmRSS:").split(' ')[0].toDouble() / 1024);
        Sandbox::stop(process);
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(starts);
    state.counters["rss_MB"] = rssMb;
}
BENCHMARK(BM_MrlsynchStartToEventLoop)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Processor time over ten seconds of idling, as a share of one core. Offscreen there is no
// notification area, so the program shows its window, whose text cursor blinks.
void BM_MrlsynchIdleWindowShown(benchmark::State &state)
{
    Sandbox sandbox;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(sandbox.environment());
        Sandbox::start(process);
        QThread::msleep(1000);
        const double before = Sandbox::cpuSeconds(process.processId());
        QElapsedTimer timer;
        timer.start();
        QThread::msleep(10000);
        const double used = Sandbox::cpuSeconds(process.processId()) - before;
        state.counters["idle_core_percent"] = 100.0 * used / (double(timer.nsecsElapsed()) / 1e9);
        Sandbox::stop(process);
    }
}
BENCHMARK(BM_MrlsynchIdleWindowShown)->Iterations(1)->Unit(benchmark::kSecond);

// The usual case, hidden behind its icon: the window in this process, ten seconds of the
// event loop.
void BM_MrlsynchIdleHidden(benchmark::State &state)
{
    QTemporaryDir dir;
    qputenv("MIROBEL_REGISTRY", dir.filePath("registry.reg").toUtf8());
    testsupport::FakeSystemClock clock; // a first start schedules nothing; this makes sure
    const auto previous = platform::ui::setSystemTrayCheck([] { return true; });
    for (auto _ : state) {
        synchroniser::TMainForm form;
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        rusage before, after;
        ::getrusage(RUSAGE_SELF, &before);
        QElapsedTimer timer;
        timer.start();
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        ::getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const rusage &r) {
            return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        };
        state.counters["idle_core_percent"] =
            100.0 * (seconds(after) - seconds(before)) / (double(timer.nsecsElapsed()) / 1e9);
    }
    platform::ui::setSystemTrayCheck(previous);
}
BENCHMARK(BM_MrlsynchIdleHidden)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
