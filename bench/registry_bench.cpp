// The settings load reads about seventy values one by one, each from the store file as it is
// now; the save writes them one by one, each a locked read-modify-write.
#include "platform/registry/registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int valueCount = 70;

struct Store
{
    QTemporaryDir dir;
    platform::registry::Registry reg{dir.filePath(QStringLiteral("registry.reg"))};
    Store()
    {
        reg.openKey(QStringLiteral("Software\\Corvane Software\\Mirobel"), true);
        for (int i = 0; i < valueCount; ++i)
            reg.writeInteger(QStringLiteral("Value%1").arg(i), i);
    }
};

void BM_ReadSettings(benchmark::State &state)
{
    Store store;
    for (auto _ : state)
        for (int i = 0; i < valueCount; ++i)
            benchmark::DoNotOptimize(store.reg.readInteger(QStringLiteral("Value%1").arg(i)));
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMillisecond);

void BM_WriteSettings(benchmark::State &state)
{
    Store store;
    for (auto _ : state)
        for (int i = 0; i < valueCount; ++i)
            store.reg.writeInteger(QStringLiteral("Value%1").arg(i), i + 1);
}
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
