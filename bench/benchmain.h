#pragma once

// The main of the benchmarks that need an application object (widgets run offscreen unless the
// caller chose a platform), and what the benchmarks of the real programs share.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <vector>

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A field of /proc/<pid>/status ("SigCgt:", "VmRSS:"); empty once the process is gone.
inline QByteArray procStatus(qint64 pid, const char *field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed();
    return {};
}

// Waits until a started program has installed its termination handler, which the programs do
// right before their event loop; returns as soon as the program ends instead.
inline void waitForEventLoop(QProcess &process)
{
    process.waitForStarted();
    while (process.state() == QProcess::Running &&
           !(procStatus(process.processId(), "SigCgt:").toULongLong(nullptr, 16) &
             (1ull << (SIGTERM - 1))))
        QThread::usleep(200);
}

inline int runBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
